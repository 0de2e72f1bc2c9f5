/*
 * Ends and reaps one child: it polls waitpid without blocking until a steady-clock deadline, then
 * falls back to SIGKILL.
 */
#include "tests/support/StopChild.h"

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

namespace kestro::test {
namespace {

// How often the child is looked at while it ends.
constexpr std::chrono::milliseconds kStopPoll{5};

}  // namespace

int StopChild(pid_t pid, int signal, std::chrono::milliseconds limit) {
  // kill() takes 0 or a negative pid as a process group, so such values must not reach it.
  if (pid <= 0) return -1;
  kill(pid, signal);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (done < 0 && errno != EINTR) return -1;
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      // Blocks until the killed child is reaped, so that no zombie stays behind.
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(kStopPoll);
  }
}

}  // namespace kestro::test
