/*
 * Asks the sign for its factory block and then its clock, and turns times into text or into a
 * clock difference. The two requests fail independently: each leaves either a value or a
 * ReadFailure in SignIdentity, which ReadFailureReason can put into words. clockReadAt is taken
 * right after the clock request returns, so it can be paired with signClock in
 * ClockDifferenceSeconds.
 */
#include "sign/SignIdentity.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "link/ReplyFrame.h"
#include "sign/ConfigRead.h"

namespace kestro {
namespace {

// gmtime_r fills the caller's own tm, where gmtime would use a buffer shared by the whole program.
std::tm UtcParts(std::time_t t) {
  std::tm parts{};
  gmtime_r(&t, &parts);
  return parts;
}

std::tm LocalParts(std::time_t t) {
  std::tm parts{};
  localtime_r(&t, &parts);
  return parts;
}

std::string PartsText(const std::tm& parts) {
  char text[64];
  // tm counts years from 1900 and months from 0, so tm_year 126 with tm_mon 11 prints as 2026-12.
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", parts.tm_year + 1900,
                parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
  return text;
}

}  // namespace

std::string ReadFailureReason(const ReadFailure& failure) {
  // The link's failure comes first, because a status means something only when a reply arrived.
  if (failure.result != kLinkOk) {
    return LinkErrorText(failure.result) + ": " + LinkResultMeaning(failure.result);
  }
  char text[48];
  std::snprintf(text, sizeof text, "the sign answered with status 0x%02X", failure.status);
  return text;
}

SignIdentity ReadSignIdentity(RequestSender& sender) {
  SignIdentity identity;
  std::uint8_t reply[kReplyBufferSize] = {};
  const ConfigBlockStep& factoryStep = kConfigReadSteps[0];
  LinkResult result = sender.Send(ConfigBlockRequest(factoryStep), reply);
  if (result == kLinkOk && ReplyStatus(reply) == 0) {
    FactoryBlock block;
    std::copy_n(reply + kReplyHeaderSize, FactoryBlock::kSize, block.bytes.begin());
    identity.factory = block;
  } else {
    identity.factoryFailure = {result, result == kLinkOk ? ReplyStatus(reply) : std::uint8_t{0}};
  }

  // Both requests share this buffer; clearing it keeps factory bytes from being taken for part of
  // the clock reply.
  std::fill(std::begin(reply), std::end(reply), 0);
  result = sender.Send(ClockReadRequest(), reply);
  identity.clockReadAt = std::chrono::system_clock::now();
  if (result == kLinkOk && ReplyStatus(reply) == 0) {
    identity.signClock = ClockTimeFromReply(reply);
  } else {
    identity.clockFailure = {result, result == kLinkOk ? ReplyStatus(reply) : std::uint8_t{0}};
  }
  return identity;
}

std::optional<std::int64_t> ClockDifferenceSeconds(const ClockTime& signClock, SystemTime at) {
  if (!IsCalendarTime(signClock)) return std::nullopt;
  // Both as calendar fields read the same way (as if UTC), so a summer-time change between
  // them does not count.
  std::tm sign{};
  sign.tm_year = signClock.year - 1900;
  sign.tm_mon = signClock.month - 1;
  sign.tm_mday = signClock.day;
  sign.tm_hour = signClock.hour;
  sign.tm_min = signClock.minute;
  sign.tm_sec = signClock.second;
  std::tm local = LocalParts(std::chrono::system_clock::to_time_t(at));
  // A positive result means the sign is ahead: 10:15:02 on the sign against 10:15:00 local gives
  // 2.
  return static_cast<std::int64_t>(timegm(&sign)) - static_cast<std::int64_t>(timegm(&local));
}

std::string UtcText(SystemTime at) {
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count() % 1000;
  char text[64];
  // The zero padding matters: 7 ms must read .007, not .7.
  std::snprintf(text, sizeof text, ".%03dZ", static_cast<int>(ms < 0 ? ms + 1000 : ms));
  return PartsText(UtcParts(std::chrono::system_clock::to_time_t(at))) + text;
}

std::string LocalText(SystemTime at) {
  return PartsText(LocalParts(std::chrono::system_clock::to_time_t(at)));
}

// The text has no colons, which Windows file names cannot contain, and its fixed-width fields make
// names sort by time.
std::string CompactUtcText(SystemTime at) {
  const std::tm parts = UtcParts(std::chrono::system_clock::to_time_t(at));
  char text[64];
  std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", parts.tm_year + 1900,
                parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
  return text;
}

}  // namespace kestro
