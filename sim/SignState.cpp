/*
 * Supplies the values a new sign starts with and a light reading computed from the time of day.
 * FreshSignState copies the factory and radar blocks whole, then fills the work block position by
 * position over zeros. PhotoSensorReading depends on its argument alone, so the same sign time
 * gives the same reading.
 */
#include "sim/SignState.h"

#include <cmath>

namespace kestro {
namespace {

constexpr std::array<std::uint8_t, kFactoryBlockSize> kFreshFactory = {
    0x02,  // Led Panel
    0x02,  // two colours
    0x63,  // max 99
    0x01,  // warning symbol
    0x00,
    0x02,                                                        // radar type 2
    0x00, 0x00, 0x2C, 0x01,                                      // photosensor low 300
    0x84, 0x03,                                                  // photosensor high 900
    0x01, 0x00, 0x05, 0x00, 0x31, 0x32, 0x33, 0x34, 0x00, 0x00,  // version and serial
};

constexpr std::array<std::uint8_t, kRadarBlockSize> kFreshRadar = {0x4F, 0x08, 0x4B, 0x00, 0x19,
                                                                   0x19, 0x00, 0x00, 0x00, 0x00};

// A school-zone schedule: morning, midday, afternoon, evening (off), and the rest of the day.
constexpr std::uint8_t kFreshSections[work::kSectionCount][6] = {
    {1, 7, 0, 9, 0, 30},   {1, 11, 30, 13, 30, 40}, {1, 15, 0, 17, 0, 30},
    {0, 20, 0, 24, 0, 50}, {1, 0, 0, 0, 0, 50},
};

constexpr std::uint16_t kDarkReading = 120;
constexpr std::uint16_t kNoonGain = 780;

}  // namespace

SignState FreshSignState() {
  SignState state;
  state.factory = kFreshFactory;
  state.radar = kFreshRadar;
  auto& w = state.work;
  // Day 0 lands on byte 1, because byte 0 is the leading zero; bytes 6 and 7 stay 0, which leaves
  // Saturday and Sunday off.
  for (std::size_t day = 0; day < 5; ++day) w[work::kWeekDays + 1 + day] = 1;  // Monday..Friday
  // Each section takes 8 bytes, of which the first six are set here and the last two stay 0. The
  // second section begins at 8 + 1 * 8 = 16.
  for (std::size_t s = 0; s < work::kSectionCount; ++s) {
    for (std::size_t b = 0; b < 6; ++b)
      w[work::kSections + s * work::kSectionSize + b] = kFreshSections[s][b];
  }
  w[work::kCutSpeed] = 120;
  w[work::kLimitMode] = 1;
  w[work::kRedMode] = 2;
  w[work::kGreenMode] = 1;
  w[work::kRedTime] = 6;
  w[work::kGreenTime] = 6;
  w[work::kThirdTime] = 10;
  w[work::kBrightnessMode] = 2;
  w[work::kBrightnessLevel] = 70;
  WriteLe16(&w[66], 100);  // red brightness limits
  WriteLe16(&w[68], 800);
  WriteLe16(&w[70], 100);  // green brightness limits
  WriteLe16(&w[72], 800);
  state.nearDistance = 5;
  state.farDistance = 120;
  state.recordMode = 1;
  state.targetType = 'F';
  return state;
}

std::uint16_t PhotoSensorReading(SignSeconds signTime) {
  constexpr double kPi = 3.14159265358979323846;
  // The second modulo brings times before 1970 into range: -1 becomes 86399, not a negative
  // second.
  const std::int64_t secondOfDay = ((signTime % 86400) + 86400) % 86400;
  const double hour = static_cast<double>(secondOfDay) / 3600.0;
  // Half a sine wave from 6 to 18 o'clock, negative at night, when the reading stays at 120. At 9
  // o'clock the sine is about 0.707, giving 671; at noon it is 1, giving 120 + 780 = 900.
  const double daylight = std::sin(kPi * (hour - 6.0) / 12.0);
  return static_cast<std::uint16_t>(kDarkReading + (daylight > 0 ? kNoonGain * daylight : 0));
}

}  // namespace kestro
