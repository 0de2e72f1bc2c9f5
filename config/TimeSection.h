#pragma once
// One row of the display schedule as the work block keeps it: 8 bytes, of which 6 mean
// something. An hour of 24 stands for the end of the day (shown as 23:59:59).

#include <array>
#include <cstdint>
#include <string>

namespace kestro {

struct TimeSection {
  static constexpr std::int32_t kSize = 8;
  static constexpr std::uint8_t kEndOfDayHour = 24;

  std::array<std::uint8_t, kSize> bytes{};

  std::uint8_t enabled() const { return bytes[0]; }  // 0 off, any other value on
  std::uint8_t startHour() const { return bytes[1]; }
  std::uint8_t startMinute() const { return bytes[2]; }
  std::uint8_t endHour() const { return bytes[3]; }
  std::uint8_t endMinute() const { return bytes[4]; }
  std::uint8_t limitSpeed() const { return bytes[5]; }

  bool IsOn() const { return enabled() != 0; }
  bool StartsAtEndOfDay() const { return startHour() == kEndOfDayHour; }
  bool EndsAtEndOfDay() const { return endHour() == kEndOfDayHour; }

  std::string StartText() const;  // see TimeOfDayText
  std::string EndText() const;
};

// A section time as the user sees it: "08:00", or "23:59:59" for hour 24 (its minute ignored).
std::string TimeOfDayText(std::uint8_t hour, std::uint8_t minute);

}  // namespace kestro
