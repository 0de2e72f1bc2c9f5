#pragma once
// The numbers the pages' lists offer, for the pages that fill them, the builders that send them
// and the settings file that must offer nothing else.

namespace kestro {

// Base page: limit speeds "10".."199", brightness levels "10".."100", output times
// "0.4 S".."4.9 S" (tenths of a second).
inline constexpr int kLimitSpeedMin = 10;
inline constexpr int kLimitSpeedMax = 199;
inline constexpr int kBrightnessLevelMin = 10;
inline constexpr int kBrightnessLevelMax = 100;
inline constexpr int kOutputTimeMin = 4;
inline constexpr int kOutputTimeMax = 49;

// Radar page: range "1".."9", both cosines "0".."30".
inline constexpr int kRadarRangeMin = 1;
inline constexpr int kRadarRangeMax = 9;
inline constexpr int kRadarCosineMin = 0;
inline constexpr int kRadarCosineMax = 30;

// Advanced Setup page: cut speeds "10".."199".
inline constexpr int kCutSpeedMin = 10;
inline constexpr int kCutSpeedMax = 199;

}  // namespace kestro
