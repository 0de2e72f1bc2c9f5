// A port that misbehaves in ways a pseudo-terminal cannot: short writes and over-long reads.
// Also the requests that do not fit and must be refused before anything is written.
#include <gtest/gtest.h>

#include <vector>

#include "link/CMyRs232.h"
#include "link/CommandFrame.h"
#include "link/CommandPayload.h"

namespace kestro {
namespace {

// Stands in for the port behind CMyRs232 and counts the calls, so a test can tell how many
// attempts were made and whether anything was read. With the defaults, writes succeed in full and
// reads return nothing.
class FakePort final : public SerialIo {
 public:
  long shortBy = 0;      // Write stores this many bytes fewer than asked
  long readReturns = 0;  // what every Read returns (filling the buffer with 0xEE)
  std::vector<Bytes> writes;
  int reads = 0;
  int discards = 0;

  long Write(const std::uint8_t* bytes, std::size_t length) override {
    // The whole frame is recorded even when a short count is returned, which lets the tests
    // compare complete frames across attempts.
    writes.emplace_back(bytes, bytes + length);
    return static_cast<long>(length) - shortBy;
  }
  long Read(std::uint8_t* bytes, std::size_t length) override {
    ++reads;
    // Filling stops at the caller's buffer, but the return value does not: Read may claim more
    // bytes than were asked for, which is the misbehaviour wanted here.
    const long fill = std::min<long>(readReturns, static_cast<long>(length));
    std::fill_n(bytes, fill > 0 ? fill : 0, 0xEE);
    return readReturns;
  }
  void DiscardInput() override { ++discards; }
};

const Bytes kPayload = MakeCommandPayload("WAC", Bytes{0xA5});

TEST(MisbehavingPort, ShortWriteIs67AndEveryAttemptWritesAgainWithoutReading) {
  FakePort port;
  port.shortBy = 1;
  CMyRs232 link;
  link.SetHandle(&port);
  std::uint8_t reply[600];
  EXPECT_EQ(link.Transact(kPayload.data(), 10, reply, 3), kLinkShortWrite);
  ASSERT_EQ(port.writes.size(), 3u);
  for (const Bytes& w : port.writes) EXPECT_EQ(ToHex(w), ToHex(MakeCommandFrame(kPayload)));
  // A short write ends the attempt before the reply is waited for, so three writes go with no read
  // at all.
  EXPECT_EQ(port.reads, 0);
  EXPECT_EQ(port.discards, 1) << "stale input is discarded once, before the first frame";
}

TEST(MisbehavingPort, ReadOf600BytesEndsTheAttemptWith68) {
  FakePort port;
  port.readReturns = 600;
  CMyRs232 link;
  link.SetHandle(&port);
  link.SetDelay(0);
  std::uint8_t reply[600];
  // A reply of 598 plus its 2 CRC bytes makes 600, the largest that may be requested. A single
  // read reporting 600 is still rejected, and the next attempt starts with a new frame.
  EXPECT_EQ(link.Transact(kPayload.data(), 10, reply, 598), kLinkReadTooLong);
  EXPECT_EQ(port.writes.size(), 3u);
  EXPECT_EQ(port.reads, 3) << "one read per attempt";
}

TEST(MisbehavingPort, NoHandleGives67) {
  CMyRs232 link;
  std::uint8_t reply[600];
  // A link without a port reports the same code as a short write, so callers cannot tell the two
  // apart by the result.
  EXPECT_EQ(link.Transact(kPayload.data(), 10, reply, 3), kLinkShortWrite);
}

TEST(MisbehavingPort, RequestsThatDoNotFitAreRefusedBeforeAnythingIsWritten) {
  // Really 591 bytes long, so the oversized cases describe memory that exists.
  const Bytes longest(kMaxPayloadLength + 1, 0x00);
  struct Case {
    const char* name;
    std::int32_t length;
    std::int32_t n;
  } cases[] = {{"payload591", 591, 3},
               {"negativeLength", -1, 3},
               {"n2", 10, 2},
               {"n599", 10, 599},
               {"n0", 10, 0}};
  // The cases sit just outside the limits: payloads up to 590 bytes pass, and expected replies
  // from 3 to 598. Refusal has its own code, and the empty write list proves that no attempt was
  // started.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePort port;
    CMyRs232 link;
    link.SetHandle(&port);
    std::uint8_t reply[600];
    EXPECT_EQ(link.Transact(longest.data(), c.length, reply, c.n), kLinkRequestRefused);
    EXPECT_TRUE(port.writes.empty());
  }
  FakePort port;
  CMyRs232 link;
  link.SetHandle(&port);
  // Send, which expects no reply, keeps to the same payload limit as Transact.
  EXPECT_EQ(link.Send(longest.data(), 591), kLinkRequestRefused);
  EXPECT_TRUE(port.writes.empty());
}

TEST(MisbehavingPort, LargestPayloadIsFramedWithinTheBuffer) {
  FakePort port;
  // Cutting the write short ends each attempt early; only the recorded frame matters, 590 + 10 =
  // 600 bytes.
  port.shortBy = 1;
  CMyRs232 link;
  link.SetHandle(&port);
  const Bytes payload(kMaxPayloadLength, 0x5A);
  std::uint8_t reply[600];
  EXPECT_EQ(link.Transact(payload.data(), 590, reply, 3), kLinkShortWrite);
  ASSERT_FALSE(port.writes.empty());
  EXPECT_EQ(port.writes[0].size(), 600u);
}

}  // namespace
}  // namespace kestro
