/*
 * Runs requests and replies over a FrameWire, which does the actual input and output. RunTransact
 * sends one frame up to three times and lets an Attempt read after each send; the other functions
 * either send or read. What is read goes into a ReplyAccumulator, whose Scan looks for a reply of
 * the wanted length, except in GatherFor, which hands the bytes out raw. What a scan finds wrong
 * is kept as the result and returned only if no good reply follows.
 */
#include "link/Exchange.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <span>
#include <vector>

#include "link/CommandFrame.h"
#include "link/WaitClock.h"

namespace kestro {
namespace {

// Both failure marks pass through before the clamp, which would turn them into 0. A count above
// 1500 is cut to 1500, so a copy stays within the caller's buffer.
long PollInto(FrameWire& wire, std::uint8_t* buffer, std::size_t want) {
  const long got = wire.Poll(buffer, want);
  if (got == kPollFailed || got == kPollEnded) return got;
  return std::clamp<long>(got, 0, static_cast<long>(kPollBufferSize));
}

// The spare slots' readers: a peer that has gone is a failed read.
long SparePoll(FrameWire& wire, std::uint8_t* buffer, std::size_t want) {
  const long got = PollInto(wire, buffer, want);
  return got == kPollEnded ? kPollFailed : got;
}

// One attempt's reading, on either schedule, and what the transaction has gathered so far.
struct Attempt {
  Attempt(FrameWire& w, const ExchangeSchedule& s, std::size_t expected, std::uint8_t* r)
      : wire(w), schedule(s), n(expected), reply(r) {}

  FrameWire& wire;
  const ExchangeSchedule& schedule;
  std::size_t n;
  std::uint8_t* reply;
  std::size_t wireLength = n + 2;
  std::size_t received = 0;  // bytes that arrived in all attempts, for the owed count
  // Not reset between attempts: after a wrong CRC in the first and silence in the other two, the
  // transaction still returns 69, not 66.
  LinkResult result = kLinkNoReply;
  ReplyAccumulator acc;
  std::array<std::uint8_t, kPollBufferSize> buffer;

  std::size_t Want() const { return std::min(wireLength, acc.Space()); }

  // Appends and scans; true when the reply is taken.
  bool Take(long got) {
    received += static_cast<std::size_t>(got);
    acc.Append(buffer.data(), static_cast<std::size_t>(got));
    return acc.Scan(n, schedule.drop, reply, result);
  }

  // Sleeps the reply delay, then polls; a peer that has gone adds nothing.
  bool PollOnSchedule(std::int32_t delayMs) {
    // Half a reply from the previous attempt must not be joined to this one's bytes.
    acc.Clear();
    SleepMs(delayMs);
    for (int poll = 0; poll < schedule.polls; ++poll) {
      const long got = PollInto(wire, buffer.data(), Want());
      if (got == kPollFailed) {
        result = kLinkReadTooLong;
        return false;
      }
      if (got == kPollEnded) {
        if (schedule.peerGone) {
          result = *schedule.peerGone;
          return false;
        }
        continue;
      }
      if (Take(got)) return true;
    }
    return false;
  }

  // Reads as soon as bytes arrive, until the fixed schedule's attempt would have ended.
  bool ReadAsBytesArrive(std::int32_t delayMs) {
    acc.Clear();
    // With a 10 ms delay and 5 polls of 20 ms the deadline lies 110 ms ahead. A negative delay
    // counts as 0.
    const Deadline end = Deadline(std::chrono::milliseconds(std::max(delayMs, 0)) +
                                  schedule.pollTime * schedule.polls);
    for (;;) {
      const long got = wire.ReadWhenReady(buffer.data(), Want(), end);
      if (got == kPollFailed) {
        result = kLinkReadTooLong;
        return false;
      }
      if (got == kPollEnded) {
        // Ends the attempt either way, unlike PollOnSchedule, which polls on when peerGone is
        // empty.
        if (schedule.peerGone) result = *schedule.peerGone;
        return false;
      }
      if (got > 0 && Take(std::min<long>(got, static_cast<long>(kPollBufferSize)))) return true;
      // No bytes before the deadline means another round: a wire without a readiness wait returns
      // after a single poll.
      if (got == 0 && end.Passed()) return false;
    }
  }
};

}  // namespace

bool RequestFits(const std::uint8_t* payload, std::int32_t length, const std::uint8_t* reply,
                 std::int32_t n) {
  // Negative lengths are ruled out before the cast, which would make them huge. A null payload is
  // fine as long as length is 0.
  return length >= 0 && static_cast<std::size_t>(length) <= kMaxPayloadLength &&
         (payload != nullptr || length == 0) && reply != nullptr && n >= kMinReplyLength &&
         n <= kMaxReplyLength;
}

LinkResult RunTransact(FrameWire& wire, const ExchangeSchedule& schedule, std::int32_t delayMs,
                       OwedReplies& owed, const std::uint8_t* payload, std::int32_t length,
                       std::uint8_t* reply, std::int32_t n) {
  if (!RequestFits(payload, length, reply, n)) return kLinkRequestRefused;
  std::array<std::uint8_t, kFrameBufferSize> frame{};
  const std::size_t frameLength =
      BuildCommandFrame(std::span(payload, static_cast<std::size_t>(length)), frame);

  owed.Settle(wire);
  wire.DiscardStale();
  Attempt attempt{wire, schedule, static_cast<std::size_t>(n), reply};
  std::vector<OwedReplies::SentFrame> frames;
  for (int i = 0; i < kTransactAttempts; ++i) {
    const LinkResult sent = wire.SendFrame(frame.data(), frameLength);
    if (sent != kLinkOk) {
      // Nothing is read after a failed send, and the frame is left out of what owed.Record is
      // given.
      attempt.result = sent;
      continue;
    }
    const auto sentAt = OwedReplies::Clock::now();
    const bool taken = schedule.readinessWait ? attempt.ReadAsBytesArrive(delayMs)
                                              : attempt.PollOnSchedule(delayMs);
    const auto endedAt = OwedReplies::Clock::now();
    frames.push_back({sentAt, endedAt});
    if (taken) {
      // The answered frame is listed too, along with the time its reply was taken; without an
      // answer the last argument is nullopt.
      owed.Record(frames, attempt.wireLength, attempt.received, endedAt);
      return kLinkOk;
    }
  }
  owed.Record(frames, attempt.wireLength, attempt.received, std::nullopt);
  return attempt.result;
}

LinkResult SendRequest(FrameWire& wire, const std::uint8_t* payload, std::int32_t length) {
  // Only there to pass the reply checks of RequestFits; nothing is written to it.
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
  // The body runs once even with timeMs 0, here and in the two functions below, so bytes already
  // waiting can still be picked up.
  do {
    const std::size_t want = std::min(static_cast<std::size_t>(capacity - length), kPollBufferSize);
    const long got = SparePoll(wire, chunk.data(), want);
    if (got == kPollFailed) return kLinkReadTooLong;
    // A wire may return more than it was asked for; the surplus is dropped to stay within
    // capacity.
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
    const long got = SparePoll(wire, chunk.data(), acc.Space());
    if (got == kPollFailed) return kLinkReadTooLong;
    acc.Append(chunk.data(), static_cast<std::size_t>(got));
    // The length field at the front says how much to wait for.
    while (acc.Size() >= 2) {
      const std::size_t n = ReadLe16(acc.Data());
      // With a capacity of 100, a length field of 300 ends up here although the protocol allows
      // it. After the drop, the two bytes now at the front are tried as a length.
      if (n < static_cast<std::size_t>(kMinReplyLength) || n > largest) {
        result = kLinkBadLength;
        acc.DropFront(static_cast<std::size_t>(drop));
        continue;
      }
      // A reply with n = 5 takes 7 bytes with its CRC; until they are there, go back and poll for
      // more.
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
    const long got = SparePoll(wire, chunk.data(), acc.Space());
    if (got == kPollFailed) return kLinkReadTooLong;
    acc.Append(chunk.data(), static_cast<std::size_t>(got));
    if (acc.Scan(kMinReplyLength, drop, reply.data(), result)) {
      // Any well-formed status ends the wait, so a refusal is returned at once and not waited out.
      return ReplyStatus(reply.data()) == 0 ? kLinkOk : kLinkNotAccepted;
    }
  } while (!deadline.Passed());
  return result;
}

}  // namespace kestro
