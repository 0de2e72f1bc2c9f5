#pragma once
// Every setting a user can write and the sign reports back, in the units they travel in: the
// display schedule, the days, the brightness, the main output, the radar's range, cosines and
// speed unit, the cut speed and the limit mode. The distances, the record mode and the clock are
// not here: the sign never reports them, so nothing could show that they took.

#include <array>
#include <cstdint>

#include "config/RadarBlock.h"
#include "config/TimeSection.h"
#include "config/WorkBlock.h"

namespace kestro {

// One schedule row. An off row travels as zeros whatever it holds; the "Other" row has no times.
struct ScheduleSetting {
  bool on = false;
  SectionTime start;
  SectionTime end;
  std::uint8_t limitSpeed = 0;
};

inline constexpr std::uint8_t kBrightnessFixed = 1;
inline constexpr std::uint8_t kBrightnessAuto = 2;

struct SignSettings {
  std::array<ScheduleSetting, WorkBlock::kSections> schedule{};  // Item1..Item4, Other
  std::array<bool, WorkBlock::kDays> days{};                     // Monday first
  std::uint8_t brightnessMode = kBrightnessAuto;                 // 1 fixed, 2 automatic
  std::uint8_t brightnessLevel = 0;                              // counts only when fixed
  std::uint8_t greenMode = 1;                                    // 1 static, 2 flash
  std::uint8_t greenTime = 6;                                    // tenths of a second
  std::uint8_t redMode = 1;
  std::uint8_t redTime = 6;
  std::uint8_t thirdTime = 6;
  std::uint8_t range = 8;
  std::uint8_t cosHorizontal = 25;
  std::uint8_t speedUnit = 'K';  // 'K' or 'M', the letter "WrS" sends
  std::uint8_t cosVertical = 25;
  std::uint8_t cutSpeed = 165;
  std::uint8_t limitMode = 1;  // 1 up, 2 down, 3 middle
};

// The settings as the sign reports them in its work and radar blocks.
SignSettings SettingsOf(const WorkBlock& work, const RadarBlock& radar);

}  // namespace kestro
