/*
 * Turns the text of CSV fields into numbers that compare exactly, and such numbers back into text.
 * The parsers trim the field first and then demand that the rest fits the form to its end, so
 * half-readable input gives nothing instead of a partial value. Fixed-width digit groups go
 * through Digits and both date readers share DatePrefix; the timestamp reader cuts its text in two
 * and hands the clock part to ParseTimeHour. No state is kept between calls.
 */
#include "report/TrafficValues.h"

#include <cstdio>

namespace kestro {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Exactly count digits at text[at...] as a number.
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t count) {
  // Checked before the loop, so callers may ask past the end of a short field and get nothing.
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (!IsDigit(text[i])) return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

bool LeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && LeapYear(year) ? 29 : kDays[month - 1];
}

// The date at the start of text, "YYYY-MM-DD" or "YYYY/MM/DD": its value and its length.
std::optional<std::int32_t> DatePrefix(std::string_view text) {
  if (text.size() < 10) return std::nullopt;
  const char separator = text[4];
  if ((separator != '-' && separator != '/') || text[7] != separator) return std::nullopt;
  const auto year = Digits(text, 0, 4);
  const auto month = Digits(text, 5, 2);
  const auto day = Digits(text, 8, 2);
  // The month is tested before the day because DaysInMonth indexes its table with month - 1; this
  // order keeps a month of 0 or 13 away from it.
  if (!year || !month || !day || *year < 1970 || *month < 1 || *month > 12 || *day < 1 ||
      *day > DaysInMonth(*year, *month)) {
    return std::nullopt;
  }
  return *year * 10000 + *month * 100 + *day;
}

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::optional<Centi> ParseSpeedText(std::string_view text) {
  text = TrimBlanks(text);
  std::size_t i = 0;
  std::int64_t whole = 0;
  while (i < text.size() && IsDigit(text[i])) {
    whole = whole * 10 + (text[i] - '0');
    // Stops a long run of digits before whole can overflow. The bound is in hundredths and so
    // loose for whole units; the exact limit is tested at the end.
    if (whole > kMaxSpeedCenti) return std::nullopt;
    ++i;
  }
  if (i == 0) return std::nullopt;
  std::int64_t centi = whole * kCentiPerUnit;
  if (i < text.size() && text[i] == '.') {
    ++i;
    const std::size_t firstDecimal = i;
    int scale = 10;
    while (i < text.size() && IsDigit(text[i])) {
      const int digit = text[i] - '0';
      if (i - firstDecimal < 2) {
        centi += digit * scale;
        scale /= 10;
      } else if (i - firstDecimal == 2 && digit >= 5) {
        // 35.255 gives 3525 and then 3526. A carry needs no extra step: 0.995 goes from 99 to 100.
        centi += 1;  // the third decimal rounds; those after it cannot change that
      }
      ++i;
    }
    if (i == firstDecimal) return std::nullopt;
  }
  if (i != text.size() || centi > kMaxSpeedCenti) return std::nullopt;
  return static_cast<Centi>(centi);
}

std::optional<std::int32_t> ParseDateText(std::string_view text) {
  text = TrimBlanks(text);
  // DatePrefix ignores what follows the tenth character, so this length test is what refuses
  // trailing text.
  if (text.size() != 10) return std::nullopt;
  return DatePrefix(text);
}

std::optional<int> ParseTimeHour(std::string_view text) {
  text = TrimBlanks(text);
  const std::size_t colon = text.find(':');
  if (colon == 0 || colon > 2 || colon == std::string_view::npos) return std::nullopt;
  const auto hour = Digits(text, 0, colon);
  const auto minute = Digits(text, colon + 1, 2);
  if (!hour || !minute || *hour > 23 || *minute > 59) return std::nullopt;
  // Digits found both minute digits, so at is at most the text's size: 4 for "8:05", where the
  // text ends.
  std::size_t at = colon + 3;
  if (at == text.size()) return hour;
  if (text[at] != ':') return std::nullopt;
  const auto second = Digits(text, at + 1, 2);
  if (!second || *second > 60) return std::nullopt;  // 60: a leap second
  at += 3;
  if (at == text.size()) return hour;
  if (text[at] != '.' || at + 1 == text.size()) return std::nullopt;
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return std::nullopt;
  }
  return hour;
}

std::optional<DateHour> ParseTimestampText(std::string_view text) {
  text = TrimBlanks(text);
  if (text.size() < 11 || (text[10] != ' ' && text[10] != 'T')) return std::nullopt;
  const auto date = DatePrefix(text);
  if (!date) return std::nullopt;
  std::string_view time = text.substr(11);
  if (!time.empty() && time.back() == 'Z') time.remove_suffix(1);
  const auto hour = ParseTimeHour(time);
  // ParseTimeHour trims blanks itself, so a second space after the date has to be refused here.
  if (!hour || time.empty() || time.front() == ' ') return std::nullopt;
  return DateHour{*date, *hour};
}

std::string CentiText(Centi value) {
  char text[24];
  // The sign is kept apart because the whole part can lose it: -50 is "-0.5", with a whole part of
  // 0.
  const char* sign = value < 0 ? "-" : "";
  const std::int64_t magnitude = value < 0 ? -static_cast<std::int64_t>(value) : value;
  const long long whole = magnitude / kCentiPerUnit;
  const int part = static_cast<int>(magnitude % kCentiPerUnit);
  if (part == 0) {
    std::snprintf(text, sizeof text, "%s%lld", sign, whole);
  } else if (part % 10 == 0) {
    std::snprintf(text, sizeof text, "%s%lld.%d", sign, whole, part / 10);
  } else {
    // Two places keep the zero of a part under 10: 3505 is "35.05".
    std::snprintf(text, sizeof text, "%s%lld.%02d", sign, whole, part);
  }
  return text;
}

std::string DateText(std::int32_t date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date / 10000, date / 100 % 100, date % 100);
  return text;
}

}  // namespace kestro
