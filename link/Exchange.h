#pragma once
// The request/reply schedule both links share. A link supplies its wire (how a frame goes out,
// what one poll is) and its schedule (polls per attempt, the scan's drop rule); the attempts,
// the accumulator and the result codes are written once here.

#include <cstddef>
#include <cstdint>

#include "link/LinkResult.h"
#include "link/ReplyFrame.h"

namespace kestro {

inline constexpr int kTransactAttempts = 3;
inline constexpr std::int32_t kDefaultReplyDelayMs = 10;               // a new link's reply delay
inline constexpr std::int32_t kMinReplyLength = 3;                     // length and status byte
inline constexpr std::int32_t kMaxReplyLength = kReplyBufferSize - 2;  // n + 2 within 600
inline constexpr std::size_t kPollBufferSize = 1500;  // the largest temporary read buffer
inline constexpr long kPollFailed = -1;

// One link's wire during an exchange.
class FrameWire {
 public:
  virtual ~FrameWire() = default;
  // Throws away bytes left over from an earlier exchange (a late reply), without waiting.
  virtual void DiscardStale() = 0;
  // Sends a frame and whatever must follow it: kLinkOk or the link's failure code.
  virtual LinkResult SendFrame(const std::uint8_t* frame, std::size_t length) = 0;
  // One poll: waits the link's way, then reads up to want bytes into buffer (kPollBufferSize
  // bytes). The count (0 for none), or kPollFailed when the read failed or returned too much.
  virtual long Poll(std::uint8_t* buffer, std::size_t want) = 0;
};

struct ExchangeSchedule {
  int polls;                // polls per attempt
  LengthMismatchDrop drop;  // bytes the scan drops after a wrong length
};

// Whether a request fits the frame and reply buffers: 0..590 payload bytes, n in 3..598.
bool RequestFits(const std::uint8_t* payload, std::int32_t length, const std::uint8_t* reply,
                 std::int32_t n);

// Transact: up to three attempts, each sending the frame, sleeping the reply delay and polling
// for a ReplyFrame of length n. Bytes left from an earlier exchange are discarded before the
// first frame. 0 with the n reply bytes in reply, otherwise the last failure recorded (66 when
// none); kLinkRequestRefused, sending nothing, for a request that does not fit.
LinkResult RunTransact(FrameWire& wire, const ExchangeSchedule& schedule, std::int32_t delayMs,
                       const std::uint8_t* payload, std::int32_t length, std::uint8_t* reply,
                       std::int32_t n);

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
