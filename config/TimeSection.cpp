/*
 * Turns a section's hour and minute into text and into a picker's time and back, with hour 24 and
 * 23:59:59 standing for each other.
 */
#include "config/TimeSection.h"

#include <cstdio>

namespace kestro {

std::string TimeOfDayText(std::uint8_t hour, std::uint8_t minute) {
  if (hour == TimeSection::kEndOfDayHour) return "23:59:59";
  // Two bytes print as 255:255 at most, so the text and its closing zero fit.
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u", static_cast<unsigned>(hour),
                static_cast<unsigned>(minute));
  return text;
}

PickerTime PickerTimeOf(std::uint8_t hour, std::uint8_t minute) {
  if (hour >= TimeSection::kEndOfDayHour) return {23, 59, 59};
  return {hour, minute > 59 ? 59 : minute, 0};
}

SectionTime SectionTimeOf(const PickerTime& time) {
  // All three parts must match: 23:59:58 travels as 23:59.
  if (time == PickerTime{23, 59, 59}) return {TimeSection::kEndOfDayHour, 0};
  return {static_cast<std::uint8_t>(time.hour), static_cast<std::uint8_t>(time.minute)};
}

std::string TimeSection::StartText() const {
  return TimeOfDayText(startHour(), startMinute());
}
std::string TimeSection::EndText() const {
  return TimeOfDayText(endHour(), endMinute());
}

}  // namespace kestro
