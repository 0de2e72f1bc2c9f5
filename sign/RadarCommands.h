#pragma once
// The radar page's six settings: "Wr" and a letter, one data byte, answered by status alone.
// Numbers travel as themselves; the letter settings travel as the first letter of their name.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/ListLimits.h"
#include "sign/SignRequest.h"

namespace kestro {

enum class RadarSetting : char {
  Range = 'R',
  TargetType = 'T',
  CosHorizontal = 'H',
  SpeedUnit = 'S',
  Direction = 'D',
  CosVertical = 'V',
};

// "WrR" with the value as its data byte: 0A 00 10 57 72 52 00 01 00 <value>.
SignRequest RadarSettingRequest(RadarSetting setting, std::uint8_t value);

// The letters sent for a list position; positions past the named ones have no letter.
// Target type: 0 F (Faster), 1 S (Strongnest), 2 L (no list text exists for it).
std::optional<std::uint8_t> TargetTypeLetter(int position);
// Speed unit: 0 K (KPH), 1 M (MPH).
std::optional<std::uint8_t> SpeedUnitLetter(int position);
// Direction: 0 S (Same), 1 O (Opposite), 2 A (All).
std::optional<std::uint8_t> DirectionLetter(int position);

// Setting names as the command-line tool takes them ("range", "cos-vertical", ...).
std::optional<RadarSetting> RadarSettingFromName(std::string_view name);
// Those names in the Radar page's row order, joined by ", ".
std::string RadarSettingNames();

}  // namespace kestro
