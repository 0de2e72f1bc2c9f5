/*
 * Checks how FrameFinder picks request frames out of a raw byte stream. Chunks go in through Feed,
 * which returns the frames completed by that chunk, each with its payload and whether its CRC was
 * right; Pending tells how many bytes are held for later. The helpers build good, zero-filled and
 * damaged frames from two fixed payloads, so the tests can place them between garbage or cut them
 * up.
 */
#include "link/CommandFrame.h"
#include "link/CommandPayload.h"
#include "sim/FrameFinder.h"
#include "tests/sim/SimTestUtil.h"

namespace kestro {
namespace {

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The first two bytes of each payload are its own length, low byte first: 9 here and 10 in the
// next.
const Bytes kRf = Hex("09 00 10 52 46 00 00 00 00");
const Bytes kWac = Hex("0A 00 10 57 41 43 00 01 00 A5");

Bytes Frame(const Bytes& payload) {
  return MakeCommandFrame(payload);
}

// Adds the zeros that follow a frame on the socket link. They lie outside the CRC, and the finder
// must skip them without reporting anything.
Bytes SocketFrame(const Bytes& payload) {
  Bytes frame = Frame(payload);
  frame.resize(frame.size() + SocketFillLength(frame.size()), 0);
  return frame;
}

Bytes BadCrc(const Bytes& payload) {
  Bytes frame = Frame(payload);
  // Four magic bytes and the payload come first, so this is the second CRC byte: index 14, the
  // last one, for the 9-byte kRf. The payload stays intact and can still be compared.
  frame[4 + payload.size() + 1] ^= 0x01;
  return frame;
}

struct FinderCase {
  const char* what;
  std::vector<Bytes> chunks;                   // fed one after another
  std::vector<std::pair<Bytes, bool>> expect;  // payload, CRC good
};

TEST(FrameFinder, FindsEachRequestOnceWhateverSurroundsIt) {
  const Bytes magicWithLongLength = Hex("59 24 5A 52 40 02");  // 576 bytes that never come
  const Bytes wac = Frame(kWac);
  // A frame with a wrong CRC is expected in the results, marked false, so that the caller can
  // decide what to do with it. A length of 3 is refused at once, and the good frame behind it is
  // still found.
  const FinderCase cases[] = {
      {"a serial frame", {Frame(kRf)}, {{kRf, true}}},
      {"a socket frame with its fill", {SocketFrame(kWac)}, {{kWac, true}}},
      {"fill and zeros alone", {Bytes(30, 0), Bytes(4, 0)}, {}},
      {"garbage, then a frame", {Join({Hex("FF 00 59 24 13 37"), Frame(kRf)})}, {{kRf, true}}},
      {"the TCP greeting, then a frame",
       {Join({Hex("68 65 6C 6C 6F 00"), SocketFrame(kRf)})},
       {{kRf, true}}},
      {"two frames in one read",
       {Join({SocketFrame(kRf), SocketFrame(kWac)})},
       {{kRf, true}, {kWac, true}}},
      {"a wrong CRC, then the same request again",
       {Join({BadCrc(kRf), Bytes(4, 0), Frame(kRf)})},
       {{kRf, false}, {kRf, true}}},
      {"a frame split inside its magic",
       {Bytes(wac.begin(), wac.begin() + 2), Bytes(wac.begin() + 2, wac.end())},
       {{kWac, true}}},
      {"a frame split inside its CRC",
       {Bytes(wac.begin(), wac.begin() + 14), Bytes(wac.begin() + 14, wac.end())},
       {{kWac, true}}},
      {"a length below the header is no frame",
       {Join({Hex("59 24 5A 52 03 00 00 E5 15"), Frame(kRf)})},
       {{kRf, true}}},
      {"a stray magic does not hold back the frame after it",
       {Join({magicWithLongLength, Bytes(10, 0x11), Frame(kWac)})},
       {{kWac, true}}},
      {"a magic inside a frame's garbage prefix",
       {Join({Hex("59 24 5A"), Frame(kRf)})},
       {{kRf, true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new finder for each case, since bytes held from one would run into the next.
    FrameFinder finder;
    std::vector<FoundFrame> found;
    for (const auto& chunk : c.chunks) {
      for (auto& frame : finder.Feed(chunk)) found.push_back(std::move(frame));
    }
    ASSERT_EQ(found.size(), c.expect.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].payload, c.expect[i].first);
      EXPECT_EQ(found[i].crcOk, c.expect[i].second);
    }
  }
}

TEST(FrameFinder, AFrameFedByteByByteAppearsWithItsLastCrcByte) {
  FrameFinder finder;
  const Bytes frame = SocketFrame(kWac);
  // Four magic bytes, ten of payload and two of CRC put the last CRC byte at index 15. A frame
  // must appear there, without waiting for the fill.
  const std::size_t last = 4 + kWac.size() + 2 - 1;
  for (std::size_t i = 0; i < frame.size(); ++i) {
    const auto found = finder.Feed(std::span(&frame[i], 1));
    EXPECT_EQ(found.size(), i == last ? 1u : 0u) << "byte " << i;
  }
  EXPECT_LT(finder.Pending(), 4u);  // the fill is not kept
}

TEST(FrameFinder, GarbageIsNotHoardedButAPartialFrameIs) {
  FrameFinder finder;
  // 0x59 is the first magic byte, so each of these could begin a frame. At most three bytes can be
  // a magic still in the making, so the rest must go.
  EXPECT_TRUE(finder.Feed(Bytes(5000, 0x59)).empty());
  EXPECT_LT(finder.Pending(), 4u);
  const Bytes frame = Frame(kRf);
  finder.Feed(std::span(frame).first(10));
  // Ten of the 15 bytes are in and must be kept. A little of the earlier garbage may still be held
  // too, hence no exact number.
  EXPECT_GE(finder.Pending(), 10u);
  EXPECT_EQ(finder.Feed(std::span(frame).subspan(10)).size(), 1u);
}

}  // namespace
}  // namespace kestro
