/*
 * Maps each settings group to its file key and page title, and a key back to its group, all from
 * one constant table.
 */
#include "config/SettingGroups.h"

namespace kestro {
namespace {

struct GroupNames {
  SettingGroup group;
  std::string_view key;
  std::string_view title;
};

// The rows must stand in the enum's order, because the lookups by group use its value as the
// index: CutSpeed is 8 and reads kNames[8]. The group field is used only for the way back.
constexpr std::array<GroupNames, kSettingGroups.size()> kNames{{
    {SettingGroup::Schedule, "schedule", "Time Section"},
    {SettingGroup::Days, "days", "Day Of Week"},
    {SettingGroup::Brightness, "brightness", "Brightness Mode"},
    {SettingGroup::MainOutput, "mainOutput", "Main Output"},
    {SettingGroup::Range, "radar.range", "Range"},
    {SettingGroup::CosHorizontal, "radar.cosHorizontal", "Cos Horizontal"},
    {SettingGroup::SpeedUnit, "radar.speedUnit", "Speed Unit"},
    {SettingGroup::CosVertical, "radar.cosVertical", "Cos Vertical"},
    {SettingGroup::CutSpeed, "cutSpeed", "Cut Speed"},
    {SettingGroup::LimitMode, "limitMode", "Limit Mode"},
}};

}  // namespace

std::string_view SettingGroupKey(SettingGroup group) {
  return kNames[static_cast<std::size_t>(group)].key;
}

std::string_view SettingGroupTitle(SettingGroup group) {
  return kNames[static_cast<std::size_t>(group)].title;
}

// The match is exact, including case; an unknown key gives nothing.
std::optional<SettingGroup> SettingGroupFromKey(std::string_view key) {
  for (const GroupNames& names : kNames) {
    if (names.key == key) return names.group;
  }
  return std::nullopt;
}

}  // namespace kestro
