/*
 * Holds the constant tables of values and names and picks the one that belongs to a field.
 * ValueNameOf searches the list that ValueNames returns, so a single lookup and a full list cannot
 * disagree. The spans and views point into static storage and stay valid for the whole run.
 */
#include "config/ValueNames.h"

#include <array>

namespace kestro {

namespace {

constexpr std::array<ValueName, 3> kDeviceTypes{
    {{1, "7 Segment Digit"}, {2, "Led Panel"}, {3, "Led 9 Module"}}};
constexpr std::array<ValueName, 2> kDeviceColors{{{1, "Only Color"}, {2, "Two Color"}}};
constexpr std::array<ValueName, 2> kMaxRanges{{{99, "Max 99"}, {199, "Max 199"}}};
constexpr std::array<ValueName, 3> kSymbols{{{0, "None"}, {1, "Waring "}, {2, "Waring+Safe"}}};
constexpr std::array<ValueName, 3> kLimitModes{
    {{1, "Limit Up"}, {2, "Limit Down"}, {3, "Limit Middle"}}};
constexpr std::array<ValueName, 2> kOutputModes{{{1, "Static"}, {2, "Flash"}}};
constexpr std::array<ValueName, 2> kBrightnessModes{{{1, "Fixed"}, {2, "Auto"}}};
// The value is the character code of the letter, so a block's byte can be looked up as it is.
constexpr std::array<ValueName, 3> kDirections{{{'S', "Same"}, {'O', "Opposite"}, {'A', "All"}}};
constexpr std::array<ValueName, 2> kSpeedUnits{{{'K', "KPH"}, {'M', "MPH"}}};
constexpr std::array<ValueName, 2> kTargetTypes{{{'F', "Faster"}, {'S', "Strongnest"}}};
constexpr std::array<ValueName, 3> kRecordModes{{{1, "Always"}, {2, "Never"}, {3, "With Display"}}};

}  // namespace

std::span<const ValueName> ValueNames(NamedField field) {
  switch (field) {
    case NamedField::DeviceType:
      return kDeviceTypes;
    case NamedField::DeviceColor:
      return kDeviceColors;
    case NamedField::MaxRange:
      return kMaxRanges;
    case NamedField::Symbol:
      return kSymbols;
    case NamedField::LimitMode:
      return kLimitModes;
    // Both outputs share one table, so a name changed there changes for both.
    case NamedField::RedMode:
    case NamedField::GreenMode:
      return kOutputModes;
    case NamedField::BrightnessMode:
      return kBrightnessModes;
    case NamedField::Direction:
      return kDirections;
    case NamedField::SpeedUnit:
      return kSpeedUnits;
    case NamedField::TargetType:
      return kTargetTypes;
    case NamedField::RecordMode:
      return kRecordModes;
  }
  // No case leads here; the empty span makes ValueNameOf return nullopt.
  return {};
}

std::optional<std::string_view> ValueNameOf(NamedField field, int value) {
  for (const ValueName& entry : ValueNames(field)) {
    // The first match wins, so a value may stand only once in a table.
    if (entry.value == value) return entry.name;
  }
  return std::nullopt;
}

}  // namespace kestro
