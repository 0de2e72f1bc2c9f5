#pragma once
// Many signs in one run: a bounded pool of workers, one result per sign.
//
// Each sign gets a thread of its own while it runs: it looks its host up when it has a name,
// opens its own link (OpenLinkTo), runs the task on it and closes it. Up to jobs signs run at
// once, taken in inventory order; two signs on one serial device, or two Bluetooth signs (they
// share the machine's radio), never run at the same time. Results are values, handed to the
// observer on the thread that called RunSignPool, as each sign ends.
//
// One sign never holds up another:
//   - timeout: when a sign's own time is up, its cancel check turns true and its socket is shut
//     down, so a request blocked on a silent sign returns at once with a link failure; a serial
//     request ends within its own attempts and the next one is refused. The sign ends as
//     kTimedOut once its thread has closed its link. (A connect in progress keeps its own
//     limit, kConnectLimit.)
//   - interrupted (Ctrl-C): every running sign's cancel check turns true, as a download's
//     Cancel does: the task stops between requests or stretches, nothing is cut in the middle.
//     Signs not yet started end as kCancelled without opening a link.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "fleet/Inventory.h"
#include "sign/SignRequest.h"

namespace kestro {

inline constexpr int kDefaultFleetJobs = 8;
inline constexpr int kMaxFleetJobs = 256;
inline constexpr std::chrono::seconds kDefaultSignTimeout{600};
// How often the pool looks at interrupted and tells the observer where the running signs are.
inline constexpr std::chrono::milliseconds kFleetTick{200};

// What a task sees of its run besides the link: whether to stop, and a place to say what it is
// doing for the live lines ("file 2 of 5"). Both may be called from the task's thread only.
class SignContext {
 public:
  virtual ~SignContext() = default;
  virtual bool Cancelled() const = 0;
  virtual void SetStep(const std::string& step) = 0;
};

struct SignTaskEnd {
  bool ok = false;
  std::string error;  // why not, one line
};

// The work on one sign, index its place in the inventory. Runs on the sign's own thread; it may
// write state of its own indexed by index, which the caller reads once RunSignPool returns (or
// in OnSignEnded).
using SignTask =
    std::function<SignTaskEnd(std::size_t index, RequestSender& sender, SignContext& context)>;

enum class SignEnd {
  kOk,
  kFailed,     // the task said so (error)
  kNotOpened,  // its host was not found or its link did not open (error)
  kTimedOut,
  kCancelled,
};

struct SignRun {
  std::size_t index = 0;
  SignEnd end = SignEnd::kCancelled;
  std::string error;  // empty for kOk
  double seconds = 0;
};

struct RunningSign {
  std::size_t index = 0;
  double seconds = 0;
  std::string step;
};

class SignPoolObserver {
 public:
  virtual ~SignPoolObserver() = default;
  virtual void OnSignStarted(std::size_t /*index*/) {}
  virtual void OnSignEnded(const SignRun& /*run*/) {}
  // Every kFleetTick while signs run, in start order.
  virtual void OnTick(const std::vector<RunningSign>& /*running*/) {}
};

struct SignPoolOptions {
  int jobs = kDefaultFleetJobs;  // at least 1
  std::chrono::milliseconds timeout = kDefaultSignTimeout;
  std::function<bool()> interrupted;  // none: never
};

// Runs task on every sign; one SignRun per sign, in inventory order.
std::vector<SignRun> RunSignPool(const std::vector<InventorySign>& signs, const SignTask& task,
                                 const SignPoolOptions& options, SignPoolObserver& observer);

// The resource two signs must not use at once: "serial:/dev/ttyUSB0" (the device's real path),
// "bluetooth" (the one radio); empty for a TCP sign, which shares nothing.
std::string SharedResourceOf(const LinkDescription& link);

// "timed out after 5 s", "cancelled", "cancelled before it started".
std::string SignEndText(SignEnd end, double timeoutSeconds, bool started);

}  // namespace kestro
