#pragma once
// The request/reply schedule both links share. A link supplies its wire (how a frame goes out,
// what one poll is) and its schedule (polls per attempt, the scan's drop rule); the attempts,
// the accumulator and the result codes are written once here.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "link/LinkResult.h"
#include "link/OwedReplies.h"
#include "link/ReplyFrame.h"
#include "link/WaitClock.h"

namespace kestro {

inline constexpr int kTransactAttempts = 3;
inline constexpr std::int32_t kDefaultReplyDelayMs = 10;               // a new link's reply delay
inline constexpr std::int32_t kMinReplyLength = 3;                     // length and status byte
inline constexpr std::int32_t kMaxReplyLength = kReplyBufferSize - 2;  // n + 2 within 600
inline constexpr std::size_t kPollBufferSize = 1500;  // the largest temporary read buffer
inline constexpr long kPollFailed = -1;
inline constexpr long kPollEnded = -2;  // the peer has gone: end of stream, hang-up

// One link's wire during an exchange.
class FrameWire {
 public:
  virtual ~FrameWire() = default;
  // Throws away bytes left over from an earlier exchange (a late reply), without waiting.
  virtual void DiscardStale() = 0;
  // Sends a frame and whatever must follow it: kLinkOk or the link's failure code.
  virtual LinkResult SendFrame(const std::uint8_t* frame, std::size_t length) = 0;
  // One poll of the fixed schedule: waits the link's way, then reads up to want bytes into
  // buffer (kPollBufferSize bytes). The count (0 for none), kPollFailed when the read failed or
  // returned too much, kPollEnded when the wire says its peer has gone.
  virtual long Poll(std::uint8_t* buffer, std::size_t want) = 0;
  // Waits until bytes arrive or until passes, then reads up to want: as Poll, except that a
  // peer that has gone always gives kPollEnded. Without a readiness wait of its own a wire polls.
  virtual long ReadWhenReady(std::uint8_t* buffer, std::size_t want, const Deadline& until) {
    (void)until;
    return Poll(buffer, want);
  }
};

struct ExchangeSchedule {
  int polls;                // polls per attempt
  LengthMismatchDrop drop;  // bytes the scan drops after a wrong length
  // The readiness wait: instead of sleeping the reply delay and polling, read as soon as bytes
  // arrive, until the fixed schedule's attempt would have ended (reply delay + polls x pollTime).
  bool readinessWait = false;
  std::chrono::milliseconds pollTime{0};
  // What a wire whose peer has gone records (nothing: the attempt just ends).
  std::optional<LinkResult> peerGone;
};

// Whether a request fits the frame and reply buffers: 0..590 payload bytes, n in 3..598.
bool RequestFits(const std::uint8_t* payload, std::int32_t length, const std::uint8_t* reply,
                 std::int32_t n);

// Transact: up to three attempts, each sending the frame, sleeping the reply delay and polling
// for a ReplyFrame of length n (or, with the readiness wait, reading as bytes arrive until the
// attempt's time is up). Before the first frame the replies still owed for earlier frames are
// let in and discarded (owed.Settle), then whatever else is buffered; afterwards owed holds the
// frames of this transaction that got no answer. 0 with the n reply bytes in reply, otherwise
// the last failure recorded (66 when none); kLinkRequestRefused, sending nothing, for a request
// that does not fit.
LinkResult RunTransact(FrameWire& wire, const ExchangeSchedule& schedule, std::int32_t delayMs,
                       OwedReplies& owed, const std::uint8_t* payload, std::int32_t length,
                       std::uint8_t* reply, std::int32_t n);

// Send: one frame, no waiting.
LinkResult SendRequest(FrameWire& wire, const std::uint8_t* payload, std::int32_t length);

// ReadReply: gathers the bytes that arrive within timeMs, stopping early when capacity is full.
// 0 when any arrived, 66 when none, 68 when a read failed (length holds what came before).
LinkResult GatherFor(FrameWire& wire, std::uint8_t* buffer, std::int32_t capacity,
                     std::int32_t& length, std::int32_t timeMs);

// ReadFullReply: reads until a ReplyFrame whose own length field n (3..598, at most capacity)
// is complete with a valid CRC; its n bytes (without CRC) go to buffer and length = n. Wrong
// lengths and CRCs are dropped as the scan does. Otherwise the last failure recorded, 66 when
// none, once timeMs has passed.
LinkResult ReadFullReplyFor(FrameWire& wire, LengthMismatchDrop drop, std::uint8_t* buffer,
                            std::int32_t capacity, std::int32_t& length, std::int32_t timeMs);

// WaitOk: waits up to timeMs for a status-only reply (n = 3). 0 when its status byte is 0,
// kLinkNotAccepted when it is not, otherwise as ReadFullReplyFor.
LinkResult WaitOkFor(FrameWire& wire, LengthMismatchDrop drop, std::int32_t timeMs);

}  // namespace kestro
