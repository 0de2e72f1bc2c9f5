/*
 * Checks how CompareSettings lists the differences between the settings of a sign and those of a
 * file, and how DifferingGroups reduces that list to groups. Each case starts from two equal
 * copies of Base, changes one or both, and compares the result as one line of text. Fields that
 * have no effect in the current mode must not show up as differences.
 */
#include <gtest/gtest.h>

#include <functional>

#include "config/SettingsCompare.h"

namespace kestro {
namespace {

SignSettings Base() {
  SignSettings s;
  s.schedule[0] = {true, {8, 0}, {18, 0}, 50};
  s.schedule[4] = {true, {}, {}, 30};
  s.days = {true, true, true, true, true, false, false};
  return s;
}

// Joins the differences in the order they were reported, as key=sign>file with spaces between, so
// one string checks order, keys and both texts.
std::string Keys(const std::vector<SettingDifference>& differences) {
  std::string keys;
  for (const auto& d : differences)
    keys += (keys.empty() ? "" : " ") + d.key + "=" + d.signText + ">" + d.fileText;
  return keys;
}

TEST(SettingsCompare, NamesWhatDiffersAndTheGroupsItFallsIn) {
  struct Case {
    const char* name;
    std::function<void(SignSettings&)> sign;
    std::function<void(SignSettings&)> file;
    std::string differences;
  };
  const auto none = [](SignSettings&) {};
  const std::vector<Case> cases = {
      {"equal", none, none, ""},
      {"a start time", none,
       [](SignSettings& s) {
         s.schedule[0].start = {9, 15};
       },
       "schedule.Item1.start=08:00:00>09:15:00"},
      {"off rows hold anything",
       [](SignSettings& s) {
         // Both rows are off, so neither the times nor the speeds 99 and 0 count.
         s.schedule[1] = {false, {1, 2}, {3, 4}, 99};
       },
       [](SignSettings& s) {
         s.schedule[1] = {false, {}, {}, 0};
       },
       ""},
      {"a row switched off", none, [](SignSettings& s) { s.schedule[0].on = false; },
       "schedule.Item1.on=on>off schedule.Item1.start=08:00:00> schedule.Item1.end=18:00:00> "
       "schedule.Item1.limitSpeed=50>"},
      {"Other's times do not travel",
       [](SignSettings& s) {
         // Row index 4 is the one with the key Other; its start and end are left out of the
         // comparison.
         s.schedule[4].start = {5, 5};
       },
       none, ""},
      {"the end of the day, any minute",
       [](SignSettings& s) {
         // With hour 24 the minute is ignored, so 24:30 equals 24:00.
         s.schedule[0].end = {24, 30};
       },
       [](SignSettings& s) {
         s.schedule[0].end = {24, 0};
       },
       ""},
      {"auto ignores the level", [](SignSettings& s) { s.brightnessLevel = 70; },
       [](SignSettings& s) { s.brightnessLevel = 20; }, ""},
      {"fixed compares the level",
       [](SignSettings& s) { s.brightnessMode = kBrightnessFixed, s.brightnessLevel = 70; },
       [](SignSettings& s) { s.brightnessMode = kBrightnessFixed, s.brightnessLevel = 20; },
       "brightness.level=70>20"},
      {"a name the list lacks reads as its number", [](SignSettings& s) { s.limitMode = 7; }, none,
       "limitMode=7>Limit Up"},
      {"unit and day", [](SignSettings& s) { s.speedUnit = 'M'; },
       [](SignSettings& s) { s.days[6] = true; }, "days.Sunday=off>on radar.speedUnit=MPH>KPH"},
  };
  for (const Case& c : cases) {
    SignSettings sign = Base();
    SignSettings file = Base();
    c.sign(sign);
    c.file(file);
    EXPECT_EQ(Keys(CompareSettings(sign, file)), c.differences) << c.name;
  }
}

TEST(SettingsCompare, GroupsComeInPageOrderOnceEach) {
  SignSettings sign = Base();
  SignSettings file = Base();
  // The fields are changed out of page order, and start and end fall in the same group, so the
  // expected list proves both the sorting and the removal of repeats.
  file.limitMode = 2;
  file.range = 3;
  file.schedule[0].start = {1, 0};
  file.schedule[0].end = {2, 0};
  file.greenTime = 20;
  const auto differences = CompareSettings(sign, file);
  EXPECT_EQ(DifferingGroups(differences),
            (std::vector<SettingGroup>{SettingGroup::Schedule, SettingGroup::MainOutput,
                                       SettingGroup::Range, SettingGroup::LimitMode}));
  SettingGroupSet chosen;
  chosen.Add(SettingGroup::Range);
  // Five fields differ, but the chosen set lets through just the range, 8 on the sign and 3 in the
  // file.
  EXPECT_EQ(Keys(CompareSettings(sign, file, chosen)), "radar.range=8>3");
}

}  // namespace
}  // namespace kestro
