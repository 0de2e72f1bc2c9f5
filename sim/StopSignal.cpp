/*
 * Turns SIGINT and SIGTERM into a flag and a readable pipe. The flag tells whether a stop was
 * asked for, and the pipe wakes a poll that is already sleeping. The byte is not read back here,
 * so the read end stays readable after the first signal. Install the handlers before waiting:
 * until then the descriptor is -1, which poll ignores.
 */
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
  // write may change errno, which the interrupted code may be about to read.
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
  return WaitUntilUnlessStopped(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms));
}

bool WaitUntilUnlessStopped(std::chrono::steady_clock::time_point when) {
  using namespace std::chrono;
  while (!StopRequested()) {
    const auto left = duration_cast<nanoseconds>(when - steady_clock::now()).count();
    if (left <= 0) return true;
    const timespec ts{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
    pollfd fd{StopSignalFd(), POLLIN, 0};
    ppoll(&fd, 1, &ts, nullptr);  // EINTR: the loop recomputes what is left
  }
  return false;
}

}  // namespace kestro
