// VALUE of "kestro set cut-speed" and "kestro set limit-mode": the byte each sends, and what is
// refused.
#include <gtest/gtest.h>

#include <optional>

#include "cli/AdvancedValue.h"

namespace kestro::cli {
namespace {

TEST(AdvancedValueTest, ListValuesGiveTheBytesThePageSendsAndOthersAreRefused) {
  using Reader = std::optional<std::uint8_t> (*)(std::string_view, std::string&);
  struct Case {
    Reader read;
    const char* text;
    std::optional<std::uint8_t> byte;  // nothing: refused
  } cases[] = {
      {CutSpeedFromText, "10", 10},
      {CutSpeedFromText, "165", 165},
      {CutSpeedFromText, "199", 199},
      {CutSpeedFromText, "9", std::nullopt},
      {CutSpeedFromText, "200", std::nullopt},
      {CutSpeedFromText, "1000", std::nullopt},
      {CutSpeedFromText, "-20", std::nullopt},
      {CutSpeedFromText, "12a", std::nullopt},
      {CutSpeedFromText, "", std::nullopt},
      {LimitModeFromText, "up", 1},
      {LimitModeFromText, "DOWN", 2},
      {LimitModeFromText, "Middle", 3},
      {LimitModeFromText, "limit middle", 3},
      {LimitModeFromText, "1", 1},
      {LimitModeFromText, "3", 3},
      {LimitModeFromText, "0", std::nullopt},
      {LimitModeFromText, "4", std::nullopt},
      {LimitModeFromText, "01", std::nullopt},
      {LimitModeFromText, "2:Limit Down", std::nullopt},
      {LimitModeFromText, "upward", std::nullopt},
      {LimitModeFromText, "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "'");
    std::string error;
    EXPECT_EQ(c.read(c.text, error), c.byte);
    // A refusal names the value and what would have been taken, on one line.
    if (!c.byte) {
      EXPECT_NE(error.find(std::string("'") + c.text + "'"), std::string::npos) << error;
      EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
  }
  std::string error;
  LimitModeFromText("sideways", error);
  EXPECT_EQ(error, "'sideways' is not one of up, down, middle (or 1, 2, 3)");
}

}  // namespace
}  // namespace kestro::cli
