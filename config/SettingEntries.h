#pragma once
// Settings as a flat table of texts in the user's terms, one entry per setting: what kestro's
// tables show and what the comparison compares. Each key is the setting's path in the settings
// file under "settings" ("schedule.Item1.start", "days.Monday", "radar.speedUnit").
//
// A text is what the setting means on the sign, so two settings that travel alike read alike:
// times "08:30:00" (the end of the day "23:59:59"), modes by name ("Flash", "Limit Up", "KPH"),
// output times as the lists show them ("0.6 S"), speeds as numbers. What does not travel is "":
// the times and speed of a row that is off, the times of "Other", the level of "Auto". A value no
// list names reads as its number.

#include <string>
#include <vector>

#include "config/SettingGroups.h"
#include "config/SignSettings.h"

namespace kestro {

struct SettingEntry {
  std::string key;
  SettingGroup group;
  std::string text;
};

// Every setting in the order of the pages.
std::vector<SettingEntry> SettingEntries(const SignSettings& settings);

// "08:30:00"; hour 24 (the end of the day) "23:59:59", whatever its minute.
std::string SettingTimeText(const SectionTime& time);

// "Monday" .. "Sunday", the keys of the days in the file.
std::string_view SettingDayKey(int day);

}  // namespace kestro
