#pragma once
// The names the system gives the values of the enumerated block fields, by field, for every
// front end (pages, kestro). Texts are the system's own, blanks included ("Waring ").

#include <optional>
#include <span>
#include <string_view>

namespace kestro {

enum class NamedField {
  DeviceType,      // FactoryBlock::deviceType
  DeviceColor,     // FactoryBlock::deviceColor
  MaxRange,        // FactoryBlock::maxRange (the value is the speed itself)
  Symbol,          // FactoryBlock::symbol
  LimitMode,       // WorkBlock::limitMode
  RedMode,         // WorkBlock::redMode
  GreenMode,       // WorkBlock::greenMode
  BrightnessMode,  // WorkBlock::brightnessMode
  Direction,       // RadarBlock::direction (an ASCII letter)
  SpeedUnit,       // RadarBlock::speedUnit (an ASCII letter)
  TargetType,      // the letter "WrT" sends; no block field holds it
  RecordMode,      // the number "WAR" sends; no block field holds it
};

struct ValueName {
  int value;
  std::string_view name;
};

// Every named value of the field, in the order the system lists them. For Direction, SpeedUnit
// and TargetType these are the Radar page's list texts, position by position.
std::span<const ValueName> ValueNames(NamedField field);

// The name of one value; none for a value the system gives no name.
std::optional<std::string_view> ValueNameOf(NamedField field, int value);

}  // namespace kestro
