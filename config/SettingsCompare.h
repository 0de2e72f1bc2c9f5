#pragma once
// Comparing two sets of settings, a pure function of values: the settings that differ, with both
// texts, and the groups they fall in. Settings compare by what they mean on the sign
// (SettingEntries.h), so a row that is off equals any other row that is off.

#include <string>
#include <vector>

#include "config/SettingEntries.h"
#include "config/SettingGroups.h"
#include "config/SignSettings.h"

namespace kestro {

struct SettingDifference {
  std::string key;  // "schedule.Item1.start"
  SettingGroup group;
  std::string signText;  // what the sign holds
  std::string fileText;  // what the file asks for
};

// The settings of the chosen groups whose texts differ, in the order of the pages.
std::vector<SettingDifference> CompareSettings(const SignSettings& sign, const SignSettings& file,
                                               SettingGroupSet groups = SettingGroupSet::All());

// The groups that hold at least one difference, in the order of the pages.
std::vector<SettingGroup> DifferingGroups(const std::vector<SettingDifference>& differences);

}  // namespace kestro
