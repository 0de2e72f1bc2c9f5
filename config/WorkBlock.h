#pragma once
// Configuration block type 2: the sign's operating configuration, 82 bytes as the reply to "RW"
// carried them. Kept byte for byte; bytes 0, 49-51, 53, 58, 60, 63-65 and 74-81 mean nothing to
// us and stay as received.

#include <array>
#include <cstdint>
#include <string_view>

#include "config/TimeSection.h"

namespace kestro {

struct WorkBlock {
  static constexpr std::int32_t kSize = 82;
  static constexpr std::int32_t kType = 2;
  static constexpr int kDays = 7;      // Monday first
  static constexpr int kSections = 5;  // "Item1".."Item4", then "Other"
  static constexpr int kOtherSection = 4;

  std::array<std::uint8_t, kSize> bytes{};

  // day 0 is Monday, 6 Sunday; 0 is off, any other value on.
  std::uint8_t weekDays(int day) const { return bytes[1 + day]; }
  bool IsDayOn(int day) const { return weekDays(day) != 0; }

  // index 0..3 the four time sections, 4 the "Other" section (only enabled and limitSpeed count).
  TimeSection sections(int index) const;

  std::uint8_t cutSpeed() const { return bytes[48]; }
  std::uint8_t limitMode() const { return bytes[52]; }  // 1 up, 2 down, 3 middle
  std::uint8_t redMode() const { return bytes[54]; }    // 1 static, 2 flash
  std::uint8_t greenMode() const { return bytes[55]; }
  std::uint8_t redTime() const { return bytes[56]; }  // tenths of a second
  std::uint8_t greenTime() const { return bytes[57]; }
  std::uint8_t thirdTime() const { return bytes[59]; }
  std::uint8_t brightnessMode() const { return bytes[61]; }  // 1 fixed, 2 automatic
  std::uint8_t brightnessLevel() const { return bytes[62]; }
  std::uint16_t redLow() const { return Le16(66); }
  std::uint16_t redHigh() const { return Le16(68); }
  std::uint16_t greenLow() const { return Le16(70); }
  std::uint16_t greenHigh() const { return Le16(72); }

 private:
  std::uint16_t Le16(int at) const {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
  }
};

// The schedule row names: "Item1".."Item4" for index 0..3, "Other" for 4.
inline std::string_view TimeSectionName(int index) {
  static constexpr std::string_view kNames[WorkBlock::kSections] = {"Item1", "Item2", "Item3",
                                                                    "Item4", "Other"};
  return kNames[index];
}

// "Mon" .. "Sun" for day 0..6 of WorkBlock::weekDays, as kestro shows them.
inline std::string_view DayShortName(int day) {
  static constexpr std::string_view kDays[WorkBlock::kDays] = {"Mon", "Tue", "Wed", "Thu",
                                                               "Fri", "Sat", "Sun"};
  return kDays[day];
}

}  // namespace kestro
