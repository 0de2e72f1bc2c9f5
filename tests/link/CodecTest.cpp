/*
 * Pins the link protocol's byte layouts and limits by comparing what the builders return with
 * literal hex. A command payload is the input of the command frame, which puts a prefix before it
 * and a CRC and four zero bytes after it. A reply frame has only a length, a status, an optional
 * body and the CRC. The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "link/Bytes.h"
#include "link/CommandFrame.h"
#include "link/CommandPayload.h"
#include "link/Crc16.h"
#include "link/LinkResult.h"
#include "link/ReplyFrame.h"
#include "tests/support/HexBytes.h"

namespace kestro {
namespace {

TEST(Crc16, CheckValues) {
  // Empty input still has a checksum of its own, 0x50A5, so a result of 0x0000 does not stand for
  // "no bytes".
  EXPECT_EQ(Crc16(nullptr, 0), 0x50A5);
  const std::uint8_t abc[] = {'a', 'b', 'c'};
  EXPECT_EQ(Crc16(abc, 3), 0x2193);
  EXPECT_EQ(Crc16(Hex("09 00 10 52 46 00 00 00 00")), 0x10EE);
  // The status-only reply that accepts a setting.
  EXPECT_EQ(Crc16(Hex("03 00 00")), 0xE515);
}

TEST(Crc16, LengthsAbove560AreNotComputed) {
  const Bytes ones(561, 0x01);
  EXPECT_EQ(Crc16(ones.data(), 561), 0x0000);
  // The vector holds only 561 bytes, so this call relies on the length being rejected before the
  // data is read.
  EXPECT_EQ(Crc16(ones.data(), 1000), 0x0000);
  EXPECT_NE(Crc16(ones.data(), 560), 0x0000);
}

TEST(CommandPayload, EnvelopeLayout) {
  const std::uint8_t cut[] = {0xA5};
  // The total length comes first, low byte first: 9 header bytes + 1 data byte = 0A 00. Then come
  // the kind, the command padded with zeros to four bytes, and the data length 01 00.
  EXPECT_EQ(MakeCommandPayload("WAC", cut), Hex("0A 00 10 57 41 43 00 01 00 A5"));
  EXPECT_EQ(MakeCommandPayload("RF"), Hex("09 00 10 52 46 00 00 00 00"));
  const std::uint8_t slash[] = {'/'};
  EXPECT_EQ(MakeCommandPayload("FLA", slash, kKindFile), Hex("0A 00 00 46 4C 41 00 01 00 2F"));
  // The file read declares only its name as data although offset and count follow.
  const std::uint8_t read[] = {'A', 0, 0, 0, 0, 0x10, 0x00};
  // The total counts all seven bytes (9 + 7 = 0x10), while the declared data length is the 1
  // passed last.
  EXPECT_EQ(MakeCommandPayload("FR", read, kKindFile, 1),
            Hex("10 00 00 46 52 00 00 01 00 41 00 00 00 00 10 00"));
}

TEST(CommandPayload, ParseRoundTripAndRejects) {
  const std::uint8_t data[] = {1, 2, 3};
  const Bytes payload = MakeCommandPayload("WrR", data);
  auto fields = ParseCommandPayload(payload);
  ASSERT_TRUE(fields);
  EXPECT_EQ(fields->command, "WrR");
  EXPECT_EQ(fields->kind, kKindSetting);
  EXPECT_EQ(fields->dataLength, 3);
  EXPECT_EQ(Bytes(fields->data.begin(), fields->data.end()), Bytes({1, 2, 3}));
  EXPECT_FALSE(ParseCommandPayload(Hex("09 00 10 52")));                 // shorter than the header
  EXPECT_FALSE(ParseCommandPayload(Hex("0A 00 10 52 46 00 00 00 00")));  // claims one more
  EXPECT_FALSE(ParseCommandPayload(Hex("05 00 10 52 46 00 00 00 00")));  // below the header
}

TEST(CommandFrame, RfRequestOnTheWire) {
  // 4 prefix bytes + 9 payload bytes + 2 CRC bytes + 4 zeros = 19. The CRC 0x10EE goes high byte
  // first, unlike the lengths inside the payload.
  EXPECT_EQ(MakeCommandFrame(Hex("09 00 10 52 46 00 00 00 00")),
            Hex("59 24 5A 52 09 00 10 52 46 00 00 00 00 10 EE 00 00 00 00"));
}

TEST(CommandFrame, SocketFill) {
  // The fill brings a frame up to the next multiple of 30: 19 + 11 = 30 and 31 + 29 = 60, while a
  // frame of exactly 30 gets none.
  EXPECT_EQ(SocketFillLength(19), 11u);  // "RF"
  EXPECT_EQ(SocketFillLength(20), 10u);  // a 10-byte payload
  EXPECT_EQ(SocketFillLength(30), 0u);   // a 20-byte payload
  EXPECT_EQ(SocketFillLength(31), 29u);  // a 21-byte payload
  EXPECT_EQ(SocketFillLength(54), 6u);   // "WBS"
}

TEST(CommandFrame, RefusesPayloadsThatDoNotFitTheBuffer) {
  const Bytes fits(kMaxPayloadLength, 0x11);
  EXPECT_EQ(MakeCommandFrame(fits).size(), kFrameBufferSize);
  const Bytes tooLong(kMaxPayloadLength + 1, 0x11);
  EXPECT_TRUE(MakeCommandFrame(tooLong).empty());
  std::uint8_t small[20] = {};
  // Eleven payload bytes need a frame of 21, one more than the buffer holds, and the refusal is
  // reported as length 0.
  EXPECT_EQ(BuildCommandFrame(Hex("09 00 10 52 46 00 00 00 00 00 00"), small), 0u);
}

TEST(ReplyFrame, StatusOnlyReply) {
  EXPECT_EQ(MakeReplyFrame(0), Hex("03 00 00 E5 15"));
}

TEST(LinkResult, ErrorTexts) {
  // The code is printed in hex without padding, with a capital X but lower-case digits: 74 gives
  // 4a.
  EXPECT_EQ(LinkErrorText(66), "Error 0X42");
  EXPECT_EQ(LinkErrorText(70), "Error 0X46");
  EXPECT_EQ(LinkErrorText(1), "Error 0X1");
  EXPECT_EQ(LinkErrorText(74), "Error 0X4a");
  EXPECT_EQ(LinkResultMeaning(kLinkNoReply), "no complete reply arrived");
}

}  // namespace
}  // namespace kestro
