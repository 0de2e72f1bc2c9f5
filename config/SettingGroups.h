#pragma once
// The groups of settings, each sent as one command exactly as its page's "Setting" button sends
// it, in the order of the pages (Base, Radar, Advanced Setup) and their rows.

#include <array>
#include <optional>
#include <string_view>

namespace kestro {

enum class SettingGroup {
  Schedule,       // "WBS", the five rows at once
  Days,           // "WBD"
  Brightness,     // "WBB"
  MainOutput,     // "WBM"
  Range,          // "WrR"
  CosHorizontal,  // "WrH"
  SpeedUnit,      // "WrS"
  CosVertical,    // "WrV"
  CutSpeed,       // "WAC"
  LimitMode,      // "WAL"
};

inline constexpr std::array<SettingGroup, 10> kSettingGroups{
    SettingGroup::Schedule,   SettingGroup::Days,        SettingGroup::Brightness,
    SettingGroup::MainOutput, SettingGroup::Range,       SettingGroup::CosHorizontal,
    SettingGroup::SpeedUnit,  SettingGroup::CosVertical, SettingGroup::CutSpeed,
    SettingGroup::LimitMode,
};

// The group's key in the settings file and in kestro's output: "schedule", "radar.range", ...
std::string_view SettingGroupKey(SettingGroup group);

// The group as a page names it: "Time Section", "Day Of Week", "Range", "Cut Speed", ...
std::string_view SettingGroupTitle(SettingGroup group);

std::optional<SettingGroup> SettingGroupFromKey(std::string_view key);

// A set of groups, for choosing which to apply.
class SettingGroupSet {
 public:
  static SettingGroupSet All() {
    SettingGroupSet set;
    set.bits_ = (1u << kSettingGroups.size()) - 1;
    return set;
  }
  void Add(SettingGroup group) { bits_ |= Bit(group); }
  void Remove(SettingGroup group) { bits_ &= ~Bit(group); }
  bool Has(SettingGroup group) const { return (bits_ & Bit(group)) != 0; }
  bool Empty() const { return bits_ == 0; }
  bool operator==(const SettingGroupSet&) const = default;

 private:
  static unsigned Bit(SettingGroup group) { return 1u << static_cast<unsigned>(group); }
  unsigned bits_ = 0;
};

}  // namespace kestro
