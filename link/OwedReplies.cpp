#include "link/OwedReplies.h"

#include <algorithm>
#include <array>

#include "link/Exchange.h"

namespace kestro {

void OwedReplies::Record(const std::vector<SentFrame>& frames, std::size_t wireLength,
                         std::size_t receivedBytes, std::optional<Clock::time_point> takenAt) {
  if (frames.empty() || wireLength == 0) return;
  // Every reply's worth of bytes that arrived answered one frame, oldest first (a garbled
  // answer is an answer too).
  std::size_t answered = std::min(receivedBytes / wireLength, frames.size());
  if (takenAt) {
    answered = std::max<std::size_t>(answered, 1);
    shownDelay_ = *takenAt - frames[answered - 1].sent;
  }
  for (std::size_t i = answered; i < frames.size(); ++i) {
    // Without an answer in this transaction the sign may be slower than it was: at least as
    // long as the attempt waited for this frame.
    auto delay = frames[i].attemptEnd - frames[i].sent;
    if (takenAt || (shownDelay_ && *shownDelay_ > delay)) delay = *shownDelay_;
    owed_.push_back({frames[i].sent + delay, wireLength});
  }
}

void OwedReplies::Settle(FrameWire& wire) {
  // Answers come in order, so an early answer that has not come yet may still come before a
  // later one that is not due yet: wait for all of them until the last is due.
  std::size_t bytes = 0;
  Clock::time_point last = Clock::time_point::min();
  for (const Owed& o : owed_) {
    bytes += o.wireLength;
    last = std::max(last, o.due);
  }
  owed_.clear();
  if (bytes == 0) return;
  const Deadline giveUp = Deadline::At(last + kOwedReplyMargin);
  std::array<std::uint8_t, kPollBufferSize> sink;
  while (bytes > 0 && !giveUp.Passed()) {
    const long got = wire.ReadWhenReady(sink.data(), std::min(bytes, sink.size()), giveUp);
    if (got == kPollFailed || got == kPollEnded) return;
    bytes -= std::min(bytes, static_cast<std::size_t>(std::max(got, 0L)));
  }
}

}  // namespace kestro
