/*
 * Converts between a count of seconds and the seven clock bytes with integer arithmetic alone, so
 * no time zone or locale plays a part. One way splits the seconds into whole days and a rest, then
 * turns the days into a date. The other way checks the fields first and only then multiplies them
 * back into seconds. The functions share no state.
 */
#include "sim/SignClock.h"

namespace kestro {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr int kFirstYear = 1900;

// Days since 1970-01-01 of a proleptic Gregorian date, and back (the usual era arithmetic).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // January and February count as months 10 and 11 of the year before, which puts the leap day
  // last and spares a leap test. 1970-01-01 becomes year 1969, era 4, yoe 369, doy 306 and doe
  // 135080; 584388 + 135080 - 719468 gives day 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

bool IsLeap(std::int64_t y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

unsigned DaysInMonth(std::int64_t y, unsigned m) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

}  // namespace

ClockBytes ClockBytesAt(SignSeconds seconds) {
  std::int64_t days = seconds / kSecondsPerDay;
  std::int64_t rest = seconds % kSecondsPerDay;
  // Division truncates toward zero, so times before 1970 need a step back: -1 gives day 0, rest
  // -1, and becomes day -1, rest 86399, which is 1969-12-31 23:59:59.
  if (rest < 0) {
    rest += kSecondsPerDay;
    --days;
  }
  std::int64_t year = 0;
  unsigned month = 0, day = 0;
  CivilFromDays(days, year, month, day);
  ClockBytes bytes{};
  bytes[0] = static_cast<std::uint8_t>(year >> 8);
  bytes[1] = static_cast<std::uint8_t>(year);
  bytes[2] = static_cast<std::uint8_t>(month);
  bytes[3] = static_cast<std::uint8_t>(day);
  bytes[4] = static_cast<std::uint8_t>(rest / 3600);
  bytes[5] = static_cast<std::uint8_t>(rest / 60 % 60);
  bytes[6] = static_cast<std::uint8_t>(rest % 60);
  return bytes;
}

std::optional<SignSeconds> SecondsFromClockBytes(const ClockBytes& bytes) {
  const std::int64_t year = bytes[0] << 8 | bytes[1];
  const unsigned month = bytes[2], day = bytes[3];
  if (year < kFirstYear || month < 1 || month > 12) return std::nullopt;
  // Relies on the month check above, because DaysInMonth indexes its table with month - 1.
  if (day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  if (bytes[4] > 23 || bytes[5] > 59 || bytes[6] > 59) return std::nullopt;
  return DaysFromCivil(year, month, day) * kSecondsPerDay + bytes[4] * 3600 + bytes[5] * 60 +
         bytes[6];
}

}  // namespace kestro
