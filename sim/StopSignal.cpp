#include "sim/StopSignal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace kestro {
namespace {

int gPipe[2] = {-1, -1};
volatile sig_atomic_t gStop = 0;

void OnStop(int) {
  gStop = 1;
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const auto written = write(gPipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

bool InstallStopSignal() {
  if (gPipe[0] >= 0) return true;
  if (pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  struct sigaction action {};
  action.sa_handler = OnStop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
  return true;
}

int StopSignalFd() {
  return gPipe[0];
}

bool StopRequested() {
  return gStop != 0;
}

bool WaitUnlessStopped(int ms) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  while (!StopRequested()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return true;
    pollfd fd{StopSignalFd(), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left));  // EINTR: the loop recomputes what is left
  }
  return false;
}

}  // namespace kestro
