#pragma once
// The replies the sign still owes. A frame carries no sequence number, so a sign that answers
// later than an attempt's wait answers the resent frame too, and that second answer would be
// taken for the next request's. The link counts the frames it sent that got no answer and, before
// it sends the next request or when it closes, lets their answers arrive and throws them away.
//
// Answers come in order. A transaction that took its reply after receiving k replies' worth of
// bytes took the answer to its k-th frame; the sign's delay is that frame's age when the answer
// was taken, and every later frame's answer is due at its own send time plus that delay. A
// failed transaction's frames are due at their send time plus the delay the sign showed last,
// or, when it never answered, at the end of their attempt (the longest delay that attempt would
// have taken). Answers come in order, so the owed replies are waited for together, until the
// last of them is due plus kOwedReplyMargin; those that have not come by then are given up.

#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

#include "link/WaitClock.h"

namespace kestro {

class FrameWire;

// Room for a sign whose delay varies a little from one answer to the next.
inline constexpr std::chrono::milliseconds kOwedReplyMargin{250};

class OwedReplies {
 public:
  using Clock = Deadline::Clock;

  // One frame of a transaction: when it went out and when its attempt ended.
  struct SentFrame {
    Clock::time_point sent;
    Clock::time_point attemptEnd;
  };

  // What a transaction left: its frames in order, the reply length on the wire, the bytes
  // that arrived during it, and when it took its reply (nothing when it failed).
  void Record(const std::vector<SentFrame>& frames, std::size_t wireLength,
              std::size_t receivedBytes, std::optional<Clock::time_point> takenAt);

  std::size_t Count() const { return owed_.size(); }

  // Waits for the owed replies, reading and discarding their bytes, until all have come or the
  // last is due plus the margin; gives up on the rest then, and at once when the wire fails or
  // its peer has gone. Returns with nothing owed.
  void Settle(FrameWire& wire);

 private:
  struct Owed {
    Clock::time_point due;
    std::size_t wireLength;
  };
  std::vector<Owed> owed_;  // oldest first
  std::optional<Clock::duration> shownDelay_;
};

}  // namespace kestro
