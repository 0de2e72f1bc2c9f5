#pragma once
// A sign that answers each frame when the test says, while it keeps reading: the answer to one
// frame can leave long after the next frames have arrived, as a slow sign's answers do. It
// answers a request whose data byte is k with a reply whose body is that byte, so a test sees
// which request a reply answers. It runs on its own thread on the test's end of a socket or a
// pseudo-terminal; the destructor stops and joins it.
//
//   ScheduledSign sign(peerFd, [](const ScheduledSign::Arrival& a) {
//     return a.k == 2 ? ScheduledSign::After(a, 900ms) : ScheduledSign::AtOnce(a);
//   });

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "link/Bytes.h"

namespace kestro::test {

class ScheduledSign {
 public:
  using Clock = std::chrono::steady_clock;

  struct Arrival {
    std::uint8_t k = 0;      // the request's data byte
    int frameOfRequest = 0;  // 0 for its first frame, 1 for the first resend, ...
    Clock::time_point at;    // when the frame arrived
  };
  // When to answer: a time, kNever, or kWithNext (held until a later frame of the same request
  // gets a time, then sent with it).
  using When = std::optional<Clock::time_point>;
  static constexpr When kNever = std::nullopt;
  static When WithNext() { return Clock::time_point::max(); }
  static When AtOnce(const Arrival& a) { return a.at; }
  static When After(const Arrival& a, Clock::duration delay) { return a.at + delay; }

  using Plan = std::function<When(const Arrival&)>;

  ScheduledSign(int fd, Plan plan);
  ~ScheduledSign();
  ScheduledSign(const ScheduledSign&) = delete;
  ScheduledSign& operator=(const ScheduledSign&) = delete;

  // The data byte of every frame received so far, in order.
  std::vector<std::uint8_t> Frames() const;
  // How many frames of request k arrived.
  int FramesOf(std::uint8_t k) const;
  // The reply the sign sends to request k (n = 4: length, status, one body byte).
  static Bytes ReplyTo(std::uint8_t k);

 private:
  struct Pending {
    Clock::time_point due;
    std::uint8_t k;
  };
  void Run();
  void Take(const Bytes& payload);

  int fd_;
  Plan plan_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<std::uint8_t> frames_;
  std::vector<Pending> pending_;
  Bytes input_;
  std::thread thread_;
};

}  // namespace kestro::test
