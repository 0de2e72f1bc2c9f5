#pragma once
// One vehicle as the comparisons and the hour-by-hour tables need it, kept for every row read:
// they select rows by period, direction, hour and day of the week after the reading, so the
// rows stay (16 bytes a vehicle) where the plain figures keep only the speeds.

#include <cstdint>
#include <optional>

#include "report/TrafficFigures.h"

namespace kestro {

inline constexpr Centi kNoLimit = -1;
inline constexpr std::uint8_t kNoDirection = 0x7f;

struct StudyRow {
  Centi speed = 0;
  Centi limit = kNoLimit;
  std::int32_t date = 0;       // YYYYMMDD; 0 when the file has no date
  std::int8_t hour = -1;       // -1 when the file has no time
  std::uint8_t direction = 0;  // an index into the reader's direction names, or kNoDirection
  std::uint8_t period = 0;     // 0 before, 1 after (0 when nothing is compared)

  Vehicle AsVehicle() const {
    Vehicle vehicle{speed, std::nullopt, std::nullopt, std::nullopt};
    if (limit != kNoLimit) vehicle.limit = limit;
    if (date != 0) vehicle.date = date;
    if (hour >= 0) vehicle.hour = hour;
    return vehicle;
  }
};

// The day of the week of a date YYYYMMDD, Monday 0 to Sunday 6.
int WeekdayOf(std::int32_t date);
inline bool IsWeekend(int weekday) {
  return weekday >= 5;
}

}  // namespace kestro
