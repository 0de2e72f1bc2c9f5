// VALUE of "kestro set radar": the byte each setting sends, and what is refused.
#include <gtest/gtest.h>

#include <optional>

#include "cli/RadarValue.h"

namespace kestro::cli {
namespace {

TEST(RadarValueTest, ListValuesGiveTheBytesThePageSendsAndOthersAreRefused) {
  // Numbers are plain digits within the setting's range: a leading zero is fine, but a sign or a
  // blank is refused. Letter settings take the whole word in either case or its first letter alone
  // and send that letter in upper case. Anything in between is refused, such as "Al", and so is
  // another word with a fitting first letter, such as "KMH".
  struct Case {
    RadarSetting setting;
    const char* text;
    std::optional<std::uint8_t> byte;  // nothing: refused
  } cases[] = {
      {RadarSetting::Range, "1", 1},
      {RadarSetting::Range, "9", 9},
      {RadarSetting::Range, "03", 3},
      {RadarSetting::Range, "0", std::nullopt},
      {RadarSetting::Range, "10", std::nullopt},
      {RadarSetting::Range, " 3", std::nullopt},
      {RadarSetting::Range, "+3", std::nullopt},
      {RadarSetting::Range, "", std::nullopt},
      {RadarSetting::CosHorizontal, "0", 0},
      {RadarSetting::CosVertical, "30", 30},
      {RadarSetting::CosVertical, "31", std::nullopt},
      {RadarSetting::CosVertical, "1000", std::nullopt},
      {RadarSetting::SpeedUnit, "KPH", 'K'},
      {RadarSetting::SpeedUnit, "mph", 'M'},
      {RadarSetting::SpeedUnit, "m", 'M'},
      {RadarSetting::SpeedUnit, "KMH", std::nullopt},
      {RadarSetting::Direction, "Same", 'S'},
      {RadarSetting::Direction, "OPPOSITE", 'O'},
      {RadarSetting::Direction, "a", 'A'},
      {RadarSetting::Direction, "Al", std::nullopt},
      {RadarSetting::TargetType, "Faster", 'F'},
      {RadarSetting::TargetType, "strongnest", 'S'},
      {RadarSetting::TargetType, "s", 'S'},
      // The letter the encoding gives a third position, which no list text reaches.
      {RadarSetting::TargetType, "L", std::nullopt},
  };
  for (const Case& c : cases) {
    // The setting's own value is shown as a character, so a failing row names both the setting and
    // the text.
    SCOPED_TRACE(std::string(1, static_cast<char>(c.setting)) + " '" + c.text + "'");
    std::string error;
    EXPECT_EQ(RadarValueFromText(c.setting, c.text, error), c.byte);
    // The error text is filled exactly when the value is refused; it is declared inside the loop
    // so that no row sees the message of the one before.
    EXPECT_EQ(error.empty(), c.byte.has_value()) << error;
  }
}

}  // namespace
}  // namespace kestro::cli
