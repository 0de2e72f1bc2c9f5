/*
 * Compares two settings through their flat text tables, so a difference counts only when the texts
 * differ, and then reduces the differences to the groups they belong to.
 */
#include "config/SettingsCompare.h"

#include <algorithm>

namespace kestro {

std::vector<SettingDifference> CompareSettings(const SignSettings& sign, const SignSettings& file,
                                               SettingGroupSet groups) {
  const std::vector<SettingEntry> held = SettingEntries(sign);
  const std::vector<SettingEntry> wanted = SettingEntries(file);
  std::vector<SettingDifference> differences;
  // Both tables list the same keys in the same order.
  for (std::size_t i = 0; i < held.size() && i < wanted.size(); ++i) {
    // Groups outside the chosen set are passed over even when they differ.
    if (!groups.Has(held[i].group) || held[i].text == wanted[i].text) continue;
    differences.push_back({held[i].key, held[i].group, held[i].text, wanted[i].text});
  }
  return differences;
}

std::vector<SettingGroup> DifferingGroups(const std::vector<SettingDifference>& differences) {
  std::vector<SettingGroup> groups;
  // Walking the fixed group list names a group once, however many of its settings differ, and
  // keeps the page order.
  for (const SettingGroup group : kSettingGroups) {
    const bool differs =
        std::any_of(differences.begin(), differences.end(),
                    [group](const SettingDifference& d) { return d.group == group; });
    if (differs) groups.push_back(group);
  }
  return groups;
}

}  // namespace kestro
