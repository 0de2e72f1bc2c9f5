/*
 * Checks that each radar setting becomes a ten-byte request differing only in its letter and
 * value, and that positions and setting names map to the expected codes or to nothing.
 */
#include <gtest/gtest.h>

#include "link/Bytes.h"
#include "sign/RadarCommands.h"

namespace kestro {
namespace {

// The sixth byte picks the setting and the last carries the value, either a number or a letter's
// code: 25 goes out as 19, 'M' as 4D.
TEST(RadarCommands, PayloadsAndReplyLength) {
  const struct {
    RadarSetting setting;
    std::uint8_t value;
    const char* payload;
  } cases[] = {
      {RadarSetting::Range, 8, "0A 00 10 57 72 52 00 01 00 08"},
      {RadarSetting::TargetType, 'F', "0A 00 10 57 72 54 00 01 00 46"},
      {RadarSetting::CosHorizontal, 25, "0A 00 10 57 72 48 00 01 00 19"},
      {RadarSetting::SpeedUnit, 'M', "0A 00 10 57 72 53 00 01 00 4D"},
      {RadarSetting::Direction, 'A', "0A 00 10 57 72 44 00 01 00 41"},
      {RadarSetting::CosVertical, 0, "0A 00 10 57 72 56 00 01 00 00"},
  };
  for (const auto& c : cases) {
    const SignRequest request = RadarSettingRequest(c.setting, c.value);
    EXPECT_EQ(ToHex(request.payload), c.payload);
    EXPECT_EQ(request.replyLength, 3);
  }
}

TEST(RadarCommands, LettersByPosition) {
  EXPECT_EQ(TargetTypeLetter(0), 'F');
  EXPECT_EQ(TargetTypeLetter(1), 'S');
  EXPECT_EQ(TargetTypeLetter(2), 'L');
  EXPECT_EQ(SpeedUnitLetter(1), 'M');
  EXPECT_EQ(DirectionLetter(1), 'O');
  EXPECT_EQ(DirectionLetter(2), 'A');
  // A position outside the list, negative ones included, gives no letter instead of a default.
  EXPECT_FALSE(DirectionLetter(3));
  EXPECT_FALSE(SpeedUnitLetter(-1));
  EXPECT_EQ(RadarSettingFromName("cos-vertical"), RadarSetting::CosVertical);
  EXPECT_FALSE(RadarSettingFromName("Range"));
}

}  // namespace
}  // namespace kestro
