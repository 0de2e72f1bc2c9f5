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

// A time of day as a time picker holds it.
struct PickerTime {
  int hour = 0;
  int minute = 0;
  int second = 0;
  bool operator==(const PickerTime&) const = default;
};

// The hour and minute a section time travels as.
struct SectionTime {
  std::uint8_t hour = 0;
  std::uint8_t minute = 0;
  bool operator==(const SectionTime&) const = default;
};

// What a section time shows in a time picker: hour 24 (the end of the day) shows 23:59:59, any
// other hour hour:minute:00. A time no picker can hold shows the nearest one it can: an hour
// above 24 the end of the day, a minute above 59 minute 59 of its hour.
PickerTime PickerTimeOf(std::uint8_t hour, std::uint8_t minute);

// How a picker's time travels: exactly 23:59:59 gives hour 24 and minute 0 (the end of the day),
// any other time its hour and minute, the seconds dropped.
SectionTime SectionTimeOf(const PickerTime& time);

// A section time as the user sees it: "08:00", or "23:59:59" for hour 24 (its minute ignored).
std::string TimeOfDayText(std::uint8_t hour, std::uint8_t minute);

}  // namespace kestro
