/*
 * Compares the advanced sign commands byte for byte with their expected payloads and reply
 * lengths, and checks how a photo reading is taken out of a reply.
 */
#include <gtest/gtest.h>

#include "link/Bytes.h"
#include "sign/AdvancedCommands.h"

namespace kestro {
namespace {

TEST(AdvancedCommands, PayloadsAndReplyLengths) {
  // The first payload byte equals the payload's length, such as 0D for 13 bytes. Numbers go high
  // byte first: distance 9999 is 0x270F and is sent as 27 0F.
  const struct {
    const char* name;
    SignRequest request;
    const char* payload;
    std::int32_t replyLength;
  } cases[] = {
      {"cut speed 165", CutSpeedRequest(165), "0A 00 10 57 41 43 00 01 00 A5", 3},
      {"limit mode 2", LimitModeRequest(2), "0A 00 10 57 41 4C 00 01 00 02", 3},
      {"record mode 12", RecordModeRequest(12), "0A 00 10 57 41 52 00 01 00 0C", 3},
      {"distance 5 120", DistanceRequest(5, 120), "0D 00 10 57 41 44 00 04 00 00 05 00 78", 3},
      {"distance 99 9999", DistanceRequest(99, 9999), "0D 00 10 57 41 44 00 04 00 00 63 27 0F", 3},
      {"display test", DisplayTestRequest(), "09 00 10 4F 54 44 00 00 00", 3},
      {"photo test", PhotoTestRequest(), "09 00 10 4F 54 50 00 00 00", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToHex(c.request.payload), c.payload);
    EXPECT_EQ(c.request.replyLength, c.replyLength);
  }
}

TEST(AdvancedCommands, PhotoReadingIsBigEndian) {
  // The reading sits in the last two bytes: 0x01 * 256 + 0x2C is 300.
  const std::uint8_t reply[] = {0x05, 0x00, 0x00, 0x01, 0x2C};
  EXPECT_EQ(PhotoReadingOf(reply), 300);
  // A set top bit must not turn the value negative; the result is 65280.
  const std::uint8_t high[] = {0x05, 0x00, 0x00, 0xFF, 0x00};
  EXPECT_EQ(PhotoReadingOf(high), 0xFF00);
}

}  // namespace
}  // namespace kestro
