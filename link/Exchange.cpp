#include "link/Exchange.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <span>

#include "link/CommandFrame.h"
#include "link/WaitClock.h"

namespace kestro {
namespace {

long PollInto(FrameWire& wire, std::uint8_t* buffer, std::size_t want) {
  const long got = wire.Poll(buffer, want);
  if (got == kPollFailed) return got;
  return std::clamp<long>(got, 0, static_cast<long>(kPollBufferSize));
}

}  // namespace

bool RequestFits(const std::uint8_t* payload, std::int32_t length, const std::uint8_t* reply,
                 std::int32_t n) {
  return length >= 0 && static_cast<std::size_t>(length) <= kMaxPayloadLength &&
         (payload != nullptr || length == 0) && reply != nullptr && n >= kMinReplyLength &&
         n <= kMaxReplyLength;
}

LinkResult RunTransact(FrameWire& wire, const ExchangeSchedule& schedule, std::int32_t delayMs,
                       const std::uint8_t* payload, std::int32_t length, std::uint8_t* reply,
                       std::int32_t n) {
  if (!RequestFits(payload, length, reply, n)) return kLinkRequestRefused;
  std::array<std::uint8_t, kFrameBufferSize> frame{};
  const std::size_t frameLength =
      BuildCommandFrame(std::span(payload, static_cast<std::size_t>(length)), frame);
  const std::size_t expected = static_cast<std::size_t>(n);

  wire.DiscardStale();
  ReplyAccumulator acc;
  std::array<std::uint8_t, kPollBufferSize> buffer;
  LinkResult result = kLinkNoReply;
  for (int attempt = 0; attempt < kTransactAttempts; ++attempt) {
    acc.Clear();
    const LinkResult sent = wire.SendFrame(frame.data(), frameLength);
    if (sent != kLinkOk) {
      result = sent;
      continue;
    }
    SleepMs(delayMs);
    for (int poll = 0; poll < schedule.polls; ++poll) {
      const long got = PollInto(wire, buffer.data(), std::min(expected + 2, acc.Space()));
      if (got == kPollFailed) {
        result = kLinkReadTooLong;
        break;
      }
      acc.Append(buffer.data(), static_cast<std::size_t>(got));
      if (acc.Scan(expected, schedule.drop, reply, result)) return kLinkOk;
    }
  }
  return result;
}

LinkResult SendRequest(FrameWire& wire, const std::uint8_t* payload, std::int32_t length) {
  std::uint8_t unused = 0;
  if (!RequestFits(payload, length, &unused, kMinReplyLength)) return kLinkRequestRefused;
  std::array<std::uint8_t, kFrameBufferSize> frame{};
  const std::size_t frameLength =
      BuildCommandFrame(std::span(payload, static_cast<std::size_t>(length)), frame);
  return wire.SendFrame(frame.data(), frameLength);
}

LinkResult GatherFor(FrameWire& wire, std::uint8_t* buffer, std::int32_t capacity,
                     std::int32_t& length, std::int32_t timeMs) {
  length = 0;
  if (buffer == nullptr || capacity <= 0) return kLinkRequestRefused;
  const Deadline deadline{std::chrono::milliseconds(std::max(timeMs, 0))};
  std::array<std::uint8_t, kPollBufferSize> chunk;
  do {
    const std::size_t want = std::min(static_cast<std::size_t>(capacity - length), kPollBufferSize);
    const long got = PollInto(wire, chunk.data(), want);
    if (got == kPollFailed) return kLinkReadTooLong;
    const auto taken = std::min(static_cast<std::size_t>(got), want);
    std::copy_n(chunk.begin(), taken, buffer + length);
    length += static_cast<std::int32_t>(taken);
  } while (length < capacity && !deadline.Passed());
  return length > 0 ? kLinkOk : kLinkNoReply;
}

LinkResult ReadFullReplyFor(FrameWire& wire, LengthMismatchDrop drop, std::uint8_t* buffer,
                            std::int32_t capacity, std::int32_t& length, std::int32_t timeMs) {
  length = 0;
  if (buffer == nullptr || capacity < kMinReplyLength) return kLinkRequestRefused;
  const std::size_t largest =
      static_cast<std::size_t>(std::min(capacity, static_cast<std::int32_t>(kMaxReplyLength)));
  const Deadline deadline{std::chrono::milliseconds(std::max(timeMs, 0))};
  ReplyAccumulator acc;
  std::array<std::uint8_t, kPollBufferSize> chunk;
  LinkResult result = kLinkNoReply;
  do {
    const long got = PollInto(wire, chunk.data(), acc.Space());
    if (got == kPollFailed) return kLinkReadTooLong;
    acc.Append(chunk.data(), static_cast<std::size_t>(got));
    // The length field at the front says how much to wait for.
    while (acc.Size() >= 2) {
      const std::size_t n = ReadLe16(acc.Data());
      if (n < static_cast<std::size_t>(kMinReplyLength) || n > largest) {
        result = kLinkBadLength;
        acc.DropFront(static_cast<std::size_t>(drop));
        continue;
      }
      if (acc.Size() < n + 2) break;
      if (acc.Scan(n, drop, buffer, result)) {
        length = static_cast<std::int32_t>(n);
        return kLinkOk;
      }
    }
  } while (!deadline.Passed());
  return result;
}

LinkResult WaitOkFor(FrameWire& wire, LengthMismatchDrop drop, std::int32_t timeMs) {
  const Deadline deadline{std::chrono::milliseconds(std::max(timeMs, 0))};
  ReplyAccumulator acc;
  std::array<std::uint8_t, kPollBufferSize> chunk;
  std::array<std::uint8_t, kMinReplyLength> reply{};
  LinkResult result = kLinkNoReply;
  do {
    const long got = PollInto(wire, chunk.data(), acc.Space());
    if (got == kPollFailed) return kLinkReadTooLong;
    acc.Append(chunk.data(), static_cast<std::size_t>(got));
    if (acc.Scan(kMinReplyLength, drop, reply.data(), result)) {
      return reply[2] == 0 ? kLinkOk : kLinkNotAccepted;
    }
  } while (!deadline.Passed());
  return result;
}

}  // namespace kestro
