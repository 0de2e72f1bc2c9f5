/*
 * Checks the conversions between the sign's bytes and the texts and times a person picks from.
 * Output times and modes are turned into list texts and read back, and section times are mapped to
 * the picker and back. The odd inputs fix what is returned for text that is not in the list form.
 */
#include <gtest/gtest.h>

#include "config/ListText.h"
#include "config/TimeSection.h"

namespace kestro {
namespace {

TEST(ListText, OutputTimes) {
  EXPECT_EQ(OutputTimeText(4), "0.4 S");
  EXPECT_EQ(OutputTimeText(49), "4.9 S");
  // The result is in tenths, cut to eight bits: "30.0 S" is 300 and gives 44. Tenths count only
  // with the unit behind them, so "1.5" gives 10, and without a point the number is taken as it
  // is, so "5 S" gives 5.
  const struct {
    const char* text;
    int value;
  } cases[] = {
      {"0.6 S", 6}, {"4.9 S", 49}, {"1.5 S", 15},  {"", 0},        {"1.5", 10},
      {"5 S", 5},   {"S", 0},      {"30.0 S", 44}, {" 2.3 S", 23}, {"2.", 20},
  };
  for (const auto& c : cases) EXPECT_EQ(OutputTimeFromText(c.text), c.value) << c.text;
}

TEST(ListText, OutputModes) {
  EXPECT_EQ(OutputModeText(1, "Static"), "1:Static");
  EXPECT_EQ(OutputModeText(2, "Flash"), "2:Flash");
  // The number counts only before a colon, and again only its low eight bits: 258 - 256 = 2.
  const struct {
    const char* text;
    int value;
  } cases[] = {{"1:Static", 1}, {"2:Flash", 2}, {"", 0}, {"2 Flash", 0}, {"258:x", 2}, {":", 0}};
  for (const auto& c : cases) EXPECT_EQ(OutputModeFromText(c.text), c.value) << c.text;
}

TEST(TimeSection, PickerTimesBothWays) {
  // Any hour from 24 up shows as 23:59:59, and a minute above 59 is held at 59.
  const struct {
    int hour, minute;
    PickerTime shown;
  } shown[] = {
      {8, 0, {8, 0, 0}},     {24, 0, {23, 59, 59}},    {24, 30, {23, 59, 59}},
      {25, 0, {23, 59, 59}}, {255, 255, {23, 59, 59}}, {7, 60, {7, 59, 0}},
      {0, 200, {0, 59, 0}},
  };
  for (const auto& c : shown) {
    const PickerTime time =
        PickerTimeOf(static_cast<std::uint8_t>(c.hour), static_cast<std::uint8_t>(c.minute));
    EXPECT_EQ(time, c.shown) << c.hour << ":" << c.minute;
  }
  // Only 23:59:59 turns back into hour 24; otherwise the seconds are dropped. A stored 24:30
  // therefore comes back as 24:00.
  const struct {
    PickerTime time;
    SectionTime sent;
  } sent[] = {
      {{23, 59, 59}, {24, 0}},
      {{23, 59, 0}, {23, 59}},
      {{7, 30, 45}, {7, 30}},
      {{0, 0, 0}, {0, 0}},
  };
  for (const auto& c : sent) {
    EXPECT_EQ(SectionTimeOf(c.time), c.sent) << c.time.hour << ":" << c.time.minute;
  }
}

}  // namespace
}  // namespace kestro
