#pragma once
// The sign's clock: read with "RBT", set with "WBT". Both carry the same seven bytes: the year
// high byte first, month, day, hour, minute, second. No day of the week travels.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "sign/SignRequest.h"

namespace kestro {

struct ClockTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  bool operator==(const ClockTime&) const = default;
};

// The years a clock may name: from 1900, and four digits, as far as a date picker goes.
inline constexpr int kClockYearMin = 1900;
inline constexpr int kClockYearMax = 9999;

// A date that exists in the calendar (no 30 February) with a year within the bounds above, and
// a time of day 00:00:00 .. 23:59:59.
bool IsCalendarTime(const ClockTime& time);

// "2024-03-15T14:05:09".
std::string ClockTimeText(const ClockTime& time);

// WHEN as kestro clock set and the server take it: "now" (this computer's local time, read at the
// call) or YYYY-MM-DDTHH:MM:SS (or a blank for the T), a calendar time; nothing for anything else.
std::optional<ClockTime> ClockFromText(const std::string& text);

// "RBT", 9 bytes, answered by 10: 0A 00, the status byte, the seven clock bytes.
SignRequest ClockReadRequest();
// "WBT", 16 bytes: 10 00 10 57 42 54 00 07 00, then the seven clock bytes.
SignRequest ClockSetRequest(const ClockTime& time);
// The time a 10-byte "RBT" reply names, as it came, whether or not it is a calendar time.
ClockTime ClockTimeFromReply(const std::uint8_t* reply);

// to - from in seconds, each taken as a calendar time in one zone (no daylight saving step):
// how far the sign's clock is ahead (positive) or behind ours.
std::int64_t ClockSecondsBetween(const ClockTime& from, const ClockTime& to);

// "RBT" gets attempts of its own on top of those inside the link.
inline constexpr int kClockReadAttempts = 3;

struct ClockReadOutcome {
  LinkResult result = kLinkOk;    // of the last attempt
  int attempts = 0;               // how many requests went out
  std::optional<ClockTime> time;  // the reply's time once an attempt succeeded
};

// Up to kClockReadAttempts requests, stopping at the first success. A request the sender
// refuses without sending it (kLinkRequestRefused: no link, or another request running) ends
// the read at once: a second attempt would be refused alike.
ClockReadOutcome ReadSignClock(RequestSender& sender);

// A read clock for scripts: year, month, day, hour, minute, second, "text", "valid" (a calendar
// time) and "attempts". The outcome must hold a time.
nlohmann::ordered_json ClockReadJson(const ClockReadOutcome& outcome);

}  // namespace kestro
