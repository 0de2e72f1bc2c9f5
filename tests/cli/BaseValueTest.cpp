/*
 * Checks the readers that turn command words into schedule rows, week days, brightness and output
 * settings, calling them directly with no sign involved. Each reader takes the words and an error
 * string, and returns an optional that is empty when the words are refused. Schedule rows and
 * output parts are optional in their turn, so a part the user did not name stays distinct from one
 * switched off. Record flattens a schedule row to text so that a whole row compares in one step.
 */
#include <gtest/gtest.h>

#include "cli/BaseValue.h"
#include "link/Bytes.h"

namespace kestro::cli {
namespace {

// An unset row is tested first, then the on flag, so the times and limit of an off row never
// affect the comparison.
std::string Record(const std::optional<ScheduleRow>& row) {
  if (!row) return "kept";
  if (!row->on) return "off";
  char text[48];
  std::snprintf(text, sizeof text, "%02u:%02u-%02u:%02u@%u", row->start.hour, row->start.minute,
                row->end.hour, row->end.minute, row->limitSpeed);
  return text;
}

TEST(BaseValue, ScheduleRows) {
  const struct {
    std::vector<std::string> args;
    // Rows 0 to 3 are items 1 to 4 and row 4 is "other", whatever order the words come in. Seconds
    // are dropped, so 07:30:45 gives 07:30, except that 23:59:59 gives 24:00; 23:59:58 still gives
    // 23:59.
    std::array<const char*, 5> rows;
  } cases[] = {
      {{"1=08:00-24:00@30", "2=off", "other=120"},
       {"08:00-24:00@30", "off", "kept", "kept", "00:00-00:00@120"}},
      {{"item3=07:30:45-23:59:59@199", "4=00:00-23:59@10", "OTHER=off"},
       {"kept", "kept", "07:30-24:00@199", "00:00-23:59@10", "off"}},
      {{"Item2=23:59:00-23:59:58@55", "other=@60"},
       {"kept", "23:59-23:59@55", "kept", "kept", "00:00-00:00@60"}},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto schedule = ScheduleFromText(c.args, error);
    ASSERT_TRUE(schedule) << error;
    for (int r = 0; r < 5; ++r)
      EXPECT_EQ(Record((*schedule)[r]), c.rows[r]) << c.args[0] << " row " << r;
  }
  for (const std::vector<std::string>& bad :
       std::vector<std::vector<std::string>>{{"5=off"},
                                             {"1"},
                                             {"1=08:00-09:00"},
                                             {"1=08:00@30"},
                                             {"1=08:00-09:00@9"},
                                             {"1=08:00-09:00@200"},
                                             {"1=24:01-09:00@30"},
                                             {"1=8:00-09:00@30"},
                                             {"1=08:60-09:00@30"},
                                             {"1=08:00-09:00:60@30"},
                                             {"other=08:00-09:00@30"},
                                             {"1=off", "item1=off"},
                                             {"x=off"}}) {
    // A fresh string for each case, so text left by an earlier refusal cannot satisfy the check
    // that this one gave a reason.
    std::string error;
    EXPECT_FALSE(ScheduleFromText(bad, error)) << bad[0];
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

TEST(BaseValue, DaysBrightnessAndOutput) {
  std::string error;
  const auto days = DaysFromText("mon,TUE,sunday", error);
  ASSERT_TRUE(days) << error;
  // Index 0 is Monday and index 6 is Sunday.
  EXPECT_EQ(*days, (WeekDays{true, true, false, false, false, false, true}));
  EXPECT_EQ(*DaysFromText("none", error), WeekDays{});
  EXPECT_EQ(*DaysFromText("all", error), (WeekDays{true, true, true, true, true, true, true}));
  for (const char* bad : {"", "mon,,tue", "mo", "mon;tue", "funday"}) {
    EXPECT_FALSE(DaysFromText(bad, error)) << bad;
  }

  const auto fixed = BrightnessFromText({"fixed", "80"}, error);
  ASSERT_TRUE(fixed);
  EXPECT_FALSE(fixed->automatic);
  EXPECT_EQ(fixed->level, 80);
  EXPECT_TRUE(BrightnessFromText({"AUTO"}, error)->automatic);
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"fixed"}, {"fixed", "9"}, {"fixed", "101"}, {"auto", "70"}, {"dim"}, {}}) {
    EXPECT_FALSE(BrightnessFromText(bad, error));
  }

  // Times become tenths of a second, so 1.5 gives 15 and 4.9 gives 49; static is mode 1 and flash
  // is mode 2.
  const auto output = OutputFromText({"green=flash:1.5", "red=STATIC:0.4s", "third=4.9"}, error);
  ASSERT_TRUE(output) << error;
  EXPECT_EQ(output->greenMode, 2);
  EXPECT_EQ(output->greenTime, 15);
  EXPECT_EQ(output->redMode, 1);
  EXPECT_EQ(output->redTime, 4);
  EXPECT_EQ(output->thirdTime, 49);
  const auto part = OutputFromText({"red=2:2.0 S"}, error);
  ASSERT_TRUE(part) << error;
  EXPECT_EQ(part->redMode, 2);
  EXPECT_EQ(part->redTime, 20);
  EXPECT_FALSE(part->greenMode);
  EXPECT_FALSE(part->thirdTime);
  // 5.0 and 0.3 lie just outside the accepted 0.4 to 4.9. A time needs exactly one decimal, so
  // 1.55 and 15 both fail, and a part may be named only once.
  for (const std::vector<std::string>& bad :
       std::vector<std::vector<std::string>>{{"green=flash"},
                                             {"green=blink:1.5"},
                                             {"green=flash:5.0"},
                                             {"green=flash:0.3"},
                                             {"third=1.55"},
                                             {"third=15"},
                                             {"blue=1.0"},
                                             {"third=1.0", "third=2.0"},
                                             {"green=3:1.0"}}) {
    EXPECT_FALSE(OutputFromText(bad, error)) << bad[0];
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace kestro::cli
