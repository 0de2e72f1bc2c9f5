#include "report/StudyRow.h"

namespace kestro {

int WeekdayOf(std::int32_t date) {
  // Days since 1970-01-01 by the civil calendar (years counted from March, so that the leap day
  // ends a year); that day was a Thursday.
  int year = date / 10000;
  const int month = date / 100 % 100;
  const int day = date % 100;
  year -= month <= 2 ? 1 : 0;
  const int era = year / 400;
  const int yearOfEra = year - era * 400;
  const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  const long days = era * 146097L + dayOfEra - 719468L;
  return static_cast<int>(((days % 7) + 7 + 3) % 7);
}

}  // namespace kestro
