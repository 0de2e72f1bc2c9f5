#pragma once
// A deadline on the monotonic clock. Waits that are interrupted (EINTR) recompute what is left
// from it, so an interruption never shortens or stretches a time-out.

#include <time.h>

#include <chrono>
#include <thread>

namespace kestro {

class Deadline {
 public:
  using Clock = std::chrono::steady_clock;

  explicit Deadline(Clock::duration limit) : end_(Clock::now() + limit) {}
  static Deadline At(Clock::time_point end) {
    Deadline deadline(Clock::duration::zero());
    deadline.end_ = end;
    return deadline;
  }

  bool Passed() const { return Clock::now() >= end_; }
  Clock::duration Remaining() const {
    const auto left = end_ - Clock::now();
    return left > Clock::duration::zero() ? left : Clock::duration::zero();
  }
  // What is left, for ppoll().
  timespec Left() const { return ToTimespec(Remaining()); }
  void Extend(Clock::duration limit) { end_ = Clock::now() + limit; }

  static timespec ToTimespec(Clock::duration d) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
    return timespec{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  }

 private:
  Clock::time_point end_;
};

// The links' fixed sleeps (reply delay, serial poll); sleep_for already resumes after a signal.
inline void SleepMs(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace kestro
