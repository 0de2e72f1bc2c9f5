#pragma once
// One sign's turn in the pool, on its own thread: look the host up, open the link, run the
// task through a sender that refuses every request once the sign is cancelled, close the link.
// The slot is shared with the pool's thread, which may cancel the sign and shut its socket down.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "fleet/SignPool.h"

namespace kestro {

struct SignSlot {
  using Clock = std::chrono::steady_clock;

  std::size_t index = 0;
  std::string resource;  // SharedResourceOf
  Clock::time_point start;
  Clock::time_point deadline;
  std::atomic<bool> cancelled{false};
  std::atomic<bool> timedOut{false};
  std::thread thread;

  // Guarded by the pool's mutex.
  SocketHandle socket = kInvalidSocket;  // while the task runs on a socket link
  std::string step;
  bool finished = false;
  bool opened = false;
  SignTaskEnd taskEnd;
};

struct SignPoolShared {
  std::mutex mutex;
  std::condition_variable changed;  // a sign finished
};

// The thread's body: leaves the outcome in slot (opened, taskEnd), sets finished and notifies.
void RunSignWorker(const InventorySign& sign, const SignTask& task, SignSlot& slot,
                   SignPoolShared& shared);

// Timed out: cancels the sign and, when it works on a socket, shuts the socket down so a blocked
// request returns now. Call once a sign, with shared.mutex held.
void StopSignLocked(SignSlot& slot);

}  // namespace kestro
