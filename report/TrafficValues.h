#pragma once
// The values of one traffic row, read from the text of a CSV field. Speeds and limits are kept
// in hundredths of the data's unit (a whole number), so that sorting, ranks and "speed > limit"
// are exact; a date is kept as YYYYMMDD, so that dates order as numbers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestro {

using Centi = std::int32_t;  // hundredths of a speed unit: 35.5 km/h is 3550

inline constexpr Centi kCentiPerUnit = 100;
// Above this a reading is no vehicle's speed but a fault: the line is counted as unreadable.
inline constexpr Centi kMaxSpeedCenti = 999 * kCentiPerUnit;

// "35", "35.5", " 35.25 ": a number from 0 to 999 with up to two decimals after a point
// (further decimals are rounded). Anything else, a sign included, gives nothing.
std::optional<Centi> ParseSpeedText(std::string_view text);

// A date "2026-11-01" or "2026/11/01" (a real calendar day) as 20261101; nothing otherwise.
// Day-first and month-first forms are refused: "01/11/2026" could be either.
std::optional<std::int32_t> ParseDateText(std::string_view text);

// A time "8:05", "08:05:59" or "08:05:59.250" (a fraction is ignored): the hour 0..23.
std::optional<int> ParseTimeHour(std::string_view text);

struct DateHour {
  std::int32_t date;  // YYYYMMDD
  int hour;
};
// One timestamp column: a date and a time, apart by a blank or a "T", with an optional
// trailing "Z": "2026-11-01 08:05:59", "2026-11-01T08:05Z".
std::optional<DateHour> ParseTimestampText(std::string_view text);

// 3550 -> "35.5", 3500 -> "35", 3525 -> "35.25".
std::string CentiText(Centi value);
// 20261101 -> "2026-11-01".
std::string DateText(std::int32_t date);

// Blanks (space, tab) trimmed from both ends.
std::string_view TrimBlanks(std::string_view text);

}  // namespace kestro
