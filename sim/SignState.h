#pragma once
// Everything the simulated sign remembers: its three configuration blocks as the reads return
// them, its clock, and the settings it keeps outside the blocks ("WAD", "WAR", "WrT").
// The byte positions are the sign's own layout of each block.

#include <array>
#include <cstdint>

#include "link/Bytes.h"
#include "sim/SignClock.h"

namespace kestro {

inline constexpr std::size_t kFactoryBlockSize = 22;
inline constexpr std::size_t kWorkBlockSize = 82;
inline constexpr std::size_t kRadarBlockSize = 10;

// Work block positions that the write commands change.
namespace work {
inline constexpr std::size_t kWeekDays =
    0;  // "WBD" writes bytes 0-7: a leading 0x00, Monday..Sunday
inline constexpr std::size_t kSections = 8;  // five 8-byte sections
inline constexpr std::size_t kSectionSize = 8;
inline constexpr std::size_t kSectionCount = 5;
inline constexpr std::size_t kCutSpeed = 48;
inline constexpr std::size_t kLimitMode = 52;
inline constexpr std::size_t kRedMode = 54;
inline constexpr std::size_t kGreenMode = 55;
inline constexpr std::size_t kRedTime = 56;
inline constexpr std::size_t kGreenTime = 57;
inline constexpr std::size_t kThirdTime = 59;
inline constexpr std::size_t kBrightnessMode = 61;
inline constexpr std::size_t kBrightnessLevel = 62;
}  // namespace work

// Radar block positions.
namespace radar {
inline constexpr std::size_t kDirection = 0;
inline constexpr std::size_t kRange = 1;
inline constexpr std::size_t kSpeedUnit = 2;
inline constexpr std::size_t kCosHorizontal = 4;
inline constexpr std::size_t kCosVertical = 5;
}  // namespace radar

struct SignState {
  std::array<std::uint8_t, kFactoryBlockSize> factory{};
  std::array<std::uint8_t, kWorkBlockSize> work{};
  std::array<std::uint8_t, kRadarBlockSize> radar{};

  // The sign's clock minus the host's clock, in seconds; 0 on a new sign (it runs on UTC).
  std::int64_t clockOffset = 0;

  std::uint16_t nearDistance = 0;  // "WAD", metres
  std::uint16_t farDistance = 0;
  std::uint8_t recordMode = 0;     // "WAR"
  std::uint8_t targetType = 0;     // "WrT": 'F' or 'S'
  std::uint32_t displayTests = 0;  // how often "OTD" ran

  bool operator==(const SignState&) const = default;
};

// A sign fresh from the factory: plausible blocks, radar block 4F 08 4B 00 19 19 00 00 00 00.
SignState FreshSignState();

// The photo sensor's reading at this time of the sign's day: dark at night, bright at noon.
std::uint16_t PhotoSensorReading(SignSeconds signTime);

}  // namespace kestro
