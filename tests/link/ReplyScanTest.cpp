/*
 * Checks how complete replies are picked out of a byte stream that may hold stray, damaged or
 * partial data. Bytes are appended to an accumulator, and Scan then looks for a frame of the
 * expected length with a matching CRC, dropping bytes from the front on each mismatch. How many it
 * drops after a wrong length depends on the link, which decides whether it can get back in step.
 * The result variable is passed in by the caller and changes only when a candidate fails.
 */
#include <gtest/gtest.h>

#include "link/Bytes.h"
#include "link/ReplyFrame.h"

namespace kestro {
namespace {

struct ScanCase {
  const char* name;
  const char* stream;
  // Reply length without the CRC, so a candidate needs n + 2 bytes: 5 for a status-only reply.
  std::size_t n;
  // After a wrong length the serial rule drops two bytes and the socket rule one: of five bytes, 3
  // or 4 remain. A wrong CRC drops two under either rule.
  LengthMismatchDrop drop;
  bool found;
  const char* reply;     // when found
  // A failure stays recorded even if a good reply follows, so found and kLinkBadLength can occur
  // together.
  LinkResult recorded;   // the result after the scan (66 when nothing failed)
  // Compared only in cases where no reply is found.
  std::size_t leftOver;  // bytes still in the accumulator
};

const ScanCase kCases[] = {
    {"exact", "03 00 00 E5 15", 3, kSerialDrop, true, "03 00 00", kLinkNoReply, 5},
    {"short", "03 00 00 E5", 3, kSerialDrop, false, "", kLinkNoReply, 4},
    {"wrongCrc", "03 00 00 E5 16", 3, kSerialDrop, false, "", kLinkBadCrc, 3},
    {"wrongLengthSerial", "04 00 00 E5 15", 3, kSerialDrop, false, "", kLinkBadLength, 3},
    {"wrongLengthSocket", "04 00 00 E5 15", 3, kSocketDrop, false, "", kLinkBadLength, 4},
    {"wrongLengthThenReplySocket", "04 00 00 E5 15 03 00 00 E5 15", 3, kSocketDrop, true,
     "03 00 00", kLinkBadLength, 0},
    {"strayFFSocket", "FF FF FF 03 00 00 E5 15", 3, kSocketDrop, true, "03 00 00", kLinkBadLength,
     0},
    {"oneStraySocket", "AA 03 00 00 E5 15", 3, kSocketDrop, true, "03 00 00", kLinkBadLength, 0},
    // An odd number of stray bytes keeps the serial scan out of step.
    {"oneStraySerial", "AA 03 00 00 E5 15", 3, kSerialDrop, false, "", kLinkBadLength, 4},
    {"twoStraySerial", "AA BB 03 00 00 E5 15", 3, kSerialDrop, true, "03 00 00", kLinkBadLength, 0},
    {"badCrcThenGood", "03 00 00 E5 16 03 00 00 E5 15", 3, kSocketDrop, true, "03 00 00",
     kLinkBadLength, 0},  // after the CRC drop the scan slides through the rest of the bad frame
    {"clockReply", "0A 00 00 07 E8 03 0F 0E 05 09 C4 3E", 10, kSocketDrop, false, "", kLinkBadCrc,
     10},
};

TEST(ReplyScan, Table) {
  for (const ScanCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Bytes stream;
    ASSERT_TRUE(ParseHex(c.stream, stream));
    ReplyAccumulator acc;
    acc.Append(stream.data(), stream.size());
    std::uint8_t reply[600] = {};
    LinkResult result = kLinkNoReply;
    const bool found = acc.Scan(c.n, c.drop, reply, result);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(result, c.recorded);
    if (c.found) {
      Bytes expected;
      ASSERT_TRUE(ParseHex(c.reply, expected));
      EXPECT_EQ(Bytes(reply, reply + c.n), expected);
    } else {
      EXPECT_EQ(acc.Size(), c.leftOver);
    }
  }
}

TEST(ReplyScan, LongReplyWithBodyAndPiecewiseArrival) {
  Bytes body(82);
  // The products wrap at 256, but all 82 values differ, so a lost or shifted byte would be
  // noticed.
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<std::uint8_t>(i * 7);
  const Bytes frame = MakeReplyFrame(0x05, body);
  ReplyAccumulator acc;
  std::uint8_t reply[600] = {};
  LinkResult result = kLinkNoReply;
  acc.Append(frame.data(), 40);
  // The frame is 3 + 82 + 2 = 87 bytes long. With 40 present, Scan has to wait without dropping
  // anything or recording a failure.
  EXPECT_FALSE(acc.Scan(85, kSerialDrop, reply, result));
  acc.Append(frame.data() + 40, frame.size() - 40);
  ASSERT_TRUE(acc.Scan(85, kSerialDrop, reply, result));
  EXPECT_EQ(result, kLinkNoReply);
  EXPECT_EQ(reply[2], 0x05);
  EXPECT_EQ(Bytes(reply + 3, reply + 85), body);
}

TEST(ReplyScan, AccumulatorNeverOverflows) {
  ReplyAccumulator acc;
  const Bytes junk(1500, 0xEE);
  // Append stores what fits and returns that count; the rest of the 1500 bytes is discarded.
  EXPECT_EQ(acc.Append(junk.data(), junk.size()), kAccumulatorSize);
  EXPECT_EQ(acc.Space(), 0u);
  std::uint8_t reply[600];
  LinkResult result = kLinkNoReply;
  EXPECT_FALSE(acc.Scan(3, kSocketDrop, reply, result));
  EXPECT_EQ(result, kLinkBadLength);
  // EE EE is never the length 3, so the scan drops byte after byte until fewer than the 5 needed
  // for a candidate remain.
  EXPECT_LT(acc.Size(), 5u);
}

}  // namespace
}  // namespace kestro
