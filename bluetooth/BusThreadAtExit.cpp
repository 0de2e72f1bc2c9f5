#include "bluetooth/BusThreadAtExit.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define KESTRO_LEAK_CHECK_AT_EXIT 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KESTRO_LEAK_CHECK_AT_EXIT 1
#endif

namespace kestro {
namespace {

#ifdef KESTRO_LEAK_CHECK_AT_EXIT
constexpr auto kLookEvery = std::chrono::milliseconds(1);

int ThreadsOfThisProcess() {
  std::error_code error;
  int count = 0;
  for (std::filesystem::directory_iterator task("/proc/self/task", error), end;
       !error && task != end; task.increment(error)) {
    ++count;
  }
  return error ? 0 : count;
}

// A static made before the bus's: statics end in the reverse order of their making, so this one
// ends after Qt has stopped its D-Bus thread, and the leak checker, set up before main, after it.
struct WaitForOtherThreads {
  ~WaitForOtherThreads() {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusThreadExitWaitMs);
    while (ThreadsOfThisProcess() > 1 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(kLookEvery);
    }
  }
};
#endif

}  // namespace

void LetTheBusThreadEndBeforeTheLeakCheck() {
#ifdef KESTRO_LEAK_CHECK_AT_EXIT
  static WaitForOtherThreads waiter;
#endif
}

}  // namespace kestro
