#include "config/TimeSection.h"

#include <cstdio>

namespace kestro {

std::string TimeOfDayText(std::uint8_t hour, std::uint8_t minute) {
  if (hour == TimeSection::kEndOfDayHour) return "23:59:59";
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u", static_cast<unsigned>(hour),
                static_cast<unsigned>(minute));
  return text;
}

std::string TimeSection::StartText() const {
  return TimeOfDayText(startHour(), startMinute());
}
std::string TimeSection::EndText() const {
  return TimeOfDayText(endHour(), endMinute());
}

}  // namespace kestro
