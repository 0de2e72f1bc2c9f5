/*
 * Builds the clock's read and set requests, decodes the reply and converts times to text, JSON and
 * seconds. ReadSignClock drives a read through the caller's sender and stores the time exactly as
 * it came, so IsCalendarTime is a separate question for whoever uses it. Text input goes the other
 * way: ClockFromText gives a time only after that check, ready for ClockSetRequest.
 */
#include "sign/ClockCommands.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "link/CommandPayload.h"
#include "link/ReplyFrame.h"

namespace kestro {
namespace {

constexpr std::size_t kClockBytes = 7;

}  // namespace

// The plain range checks come first so that the chrono types, which are narrower than int, get
// only values they can hold. 30 February passes the 1 to 31 test and is then rejected by
// date.ok().
bool IsCalendarTime(const ClockTime& time) {
  if (time.year < kClockYearMin || time.year > kClockYearMax) return false;
  if (time.month < 1 || time.month > 12 || time.day < 1 || time.day > 31) return false;
  const std::chrono::year_month_day date{std::chrono::year{time.year},
                                         std::chrono::month{static_cast<unsigned>(time.month)},
                                         std::chrono::day{static_cast<unsigned>(time.day)}};
  return date.ok() && time.hour >= 0 && time.hour <= 23 && time.minute >= 0 && time.minute <= 59 &&
         time.second >= 0 && time.second <= 59;
}

std::string ClockTimeText(const ClockTime& time) {
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", time.year, time.month, time.day,
                time.hour, time.minute, time.second);
  return text;
}

SignRequest ClockReadRequest() {
  return {MakeCommandPayload("RBT"), static_cast<std::int32_t>(kReplyHeaderSize + kClockBytes)};
}

SignRequest ClockSetRequest(const ClockTime& time) {
  // The casts keep the low byte: year 2024 (0x07E8) travels as 07 E8. Nothing is checked here, so
  // an out-of-range field would be cut to a byte silently.
  const std::array<std::uint8_t, kClockBytes> data{
      static_cast<std::uint8_t>(time.year >> 8), static_cast<std::uint8_t>(time.year),
      static_cast<std::uint8_t>(time.month),     static_cast<std::uint8_t>(time.day),
      static_cast<std::uint8_t>(time.hour),      static_cast<std::uint8_t>(time.minute),
      static_cast<std::uint8_t>(time.second)};
  return {MakeCommandPayload("WBT", data), 3};
}

ClockTime ClockTimeFromReply(const std::uint8_t* reply) {
  const std::uint8_t* clock = reply + kReplyHeaderSize;
  return {clock[0] << 8 | clock[1], clock[2], clock[3], clock[4], clock[5], clock[6]};
}

// Attempts count only requests that went out, so a refusal on the first try returns with attempts
// 0. The time stays empty unless an attempt succeeded. Each attempt gets a fresh zeroed buffer, so
// no bytes of a failed reply carry over.
ClockReadOutcome ReadSignClock(RequestSender& sender) {
  ClockReadOutcome outcome;
  const SignRequest request = ClockReadRequest();
  while (outcome.attempts < kClockReadAttempts) {
    std::array<std::uint8_t, kReplyBufferSize> reply{};
    outcome.result = sender.Send(request, reply.data());
    if (outcome.result == kLinkRequestRefused) break;
    ++outcome.attempts;
    if (outcome.result == kLinkOk) {
      outcome.time = ClockTimeFromReply(reply.data());
      break;
    }
  }
  return outcome;
}

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  // Years are counted from March, which puts a leap day at the end of the year. For 2024-03-15 the
  // era is 5, the year of era 24, the day of year 14 and the day of era 8780, giving 730485 + 8780
  // - 719468 = 19797.
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// The day count is 64-bit, so the product with 86400 does not overflow for any int year.
std::int64_t SecondsOf(const ClockTime& t) {
  return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

}  // namespace

std::int64_t ClockSecondsBetween(const ClockTime& from, const ClockTime& to) {
  return SecondsOf(to) - SecondsOf(from);
}

namespace {

ClockTime LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // tm counts years from 1900 and months from 0, hence the offsets below.
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace

std::optional<ClockTime> ClockFromText(const std::string& text) {
  if (text == "now") return LocalNow();
  ClockTime time;
  char separator = 0;
  int used = 0;
  const int fields =
      std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &time.year, &time.month, &time.day,
                  &separator, &time.hour, &time.minute, &time.second, &used);
  // sscanf's widths are upper limits, so "2024-3-15T14:05:09" also fills seven fields; its length
  // of 18 rejects it. %n is not counted in fields, and comparing used with the size rejects
  // trailing text.
  const bool whole = fields == 7 && used == static_cast<int>(text.size()) && text.size() == 19 &&
                     (separator == 'T' || separator == ' ');
  if (!whole || !IsCalendarTime(time)) return std::nullopt;
  return time;
}

// Dereferences the time unconditionally, so call it only after a successful read. An impossible
// time is still written out, with "valid" false.
nlohmann::ordered_json ClockReadJson(const ClockReadOutcome& outcome) {
  const ClockTime& time = *outcome.time;
  return {{"year", time.year},
          {"month", time.month},
          {"day", time.day},
          {"hour", time.hour},
          {"minute", time.minute},
          {"second", time.second},
          {"text", ClockTimeText(time)},
          {"valid", IsCalendarTime(time)},
          {"attempts", outcome.attempts}};
}

}  // namespace kestro
