/*
 * Plays the sign on one thread that alternates between sending due replies and reading requests.
 * Run() cuts complete frames out of input_, Take() records the data byte and asks the plan when to
 * answer, and the reply waits in pending_ until its time. The test reads frames_ too, so mutex_
 * guards it; pending_ and input_ belong to the thread and need no lock.
 */
#include "tests/support/ScheduledSign.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "link/ReplyFrame.h"
#include "tests/support/FdIo.h"

namespace kestro::test {
namespace {

constexpr std::uint8_t kMagic[] = {'Y', '$', 'Z', 'R'};
constexpr std::size_t kDataOffset = 9;                 // of the payload
constexpr auto kIdle = std::chrono::milliseconds(20);  // how often the stop flag is looked at

}  // namespace

// thread_ is the last member, so everything Run() touches is built before it starts. The caller
// keeps ownership of fd: nothing here closes it.
ScheduledSign::ScheduledSign(int fd, Plan plan)
    : fd_(fd), plan_(std::move(plan)), thread_([this] { Run(); }) {}

ScheduledSign::~ScheduledSign() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

std::vector<std::uint8_t> ScheduledSign::Frames() const {
  std::lock_guard lock(mutex_);
  return frames_;
}

int ScheduledSign::FramesOf(std::uint8_t k) const {
  const auto frames = Frames();
  return static_cast<int>(std::count(frames.begin(), frames.end(), k));
}

Bytes ScheduledSign::ReplyTo(std::uint8_t k) {
  return MakeReplyFrame(0x00, Bytes{k});
}

void ScheduledSign::Take(const Bytes& payload) {
  if (payload.size() <= kDataOffset) return;
  const std::uint8_t k = payload[kDataOffset];
  Arrival arrival;
  arrival.k = k;
  arrival.at = Clock::now();
  {
    std::lock_guard lock(mutex_);
    arrival.frameOfRequest = static_cast<int>(std::count(frames_.begin(), frames_.end(), k));
    frames_.push_back(k);
  }
  // Called outside the lock, because the plan may itself call Frames(), and mutex_ is not
  // recursive.
  const When when = plan_(arrival);
  if (!when) return;
  if (*when != Clock::time_point::max()) {
    // Held replies take the time of this one: if the first frame of request 2 got WithNext() and
    // its resend gets AtOnce(), two replies leave together.
    for (Pending& p : pending_)
      if (p.k == k && p.due == Clock::time_point::max()) p.due = *when;
  }
  pending_.push_back({*when, k});
}

void ScheduledSign::Run() {
  std::uint8_t chunk[512];
  while (!stop_) {
    // Send what is due, oldest first.
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const Pending& a, const Pending& b) { return a.due < b.due; });
    while (!pending_.empty() && pending_.front().due <= Clock::now()) {
      WriteAll(fd_, ReplyTo(pending_.front().k));
      pending_.erase(pending_.begin());
    }
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(kIdle);
    if (!pending_.empty() && pending_.front().due != Clock::time_point::max()) {
      // Rounded up: 0.4 ms becomes 1, where 0 would make the loop spin until the reply is due. The
      // clamp below keeps stop_ checked during a long delay.
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(pending_.front().due - Clock::now());
      wait = std::clamp(left, std::chrono::milliseconds(0), wait);
    }
    pollfd p{fd_, POLLIN, 0};
    const int r = ::poll(&p, 1, static_cast<int>(wait.count()));
    if (r <= 0 || !(p.revents & POLLIN)) continue;
    const ssize_t got = ::read(fd_, chunk, sizeof chunk);
    if (got <= 0) {
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      break;  // the other end has gone
    }
    input_.insert(input_.end(), chunk, chunk + got);
    // Pull out every complete frame; fill, trailing zeros and greeting are skipped.
    for (;;) {
      const auto magic =
          std::search(input_.begin(), input_.end(), std::begin(kMagic), std::end(kMagic));
      if (magic == input_.end()) {
        // The last three bytes may be the start of a marker that the next read completes.
        input_.erase(input_.begin(), input_.end() - std::min<std::size_t>(input_.size(), 3));
        break;
      }
      input_.erase(input_.begin(), magic);
      if (input_.size() < 6) break;
      const std::size_t length = ReadLe16(input_.data() + 4);
      // The length counts its own two bytes but neither the marker nor the two bytes after the
      // payload: 10 means a frame of 16 bytes, the shortest that holds a data byte.
      if (input_.size() < 4 + length + 2) break;
      Take(Bytes(input_.begin() + 4, input_.begin() + 4 + static_cast<long>(length)));
      input_.erase(input_.begin(), input_.begin() + 4 + static_cast<long>(length) + 2);
    }
  }
}

}  // namespace kestro::test
