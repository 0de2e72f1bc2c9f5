/*
 * Runs a program by fork and execv and measures it from outside: a steady clock for wall time,
 * wait4 for the rest. The call blocks until the child ends.
 */
#include "bench/ChildTiming.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace kestro::bench {
namespace {

double Seconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

}  // namespace

ChildTiming TimeChild(const std::vector<std::string>& argv, const std::string& stdoutFile) {
  // These pointers borrow the strings in argv, which must outlive the execv; the closing null ends
  // the list.
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  std::fflush(stdout);  // else the child's copy of the buffer prints again
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    // Runs in the child, so the bench's own output is not redirected.
    if (!stdoutFile.empty() && std::freopen(stdoutFile.c_str(), "w", stdout) == nullptr) {
      std::_Exit(127);
    }
    ::execv(args[0], args.data());
    // Reached only if execv fails; _Exit skips the exit handlers inherited from the bench.
    std::_Exit(127);
  }
  ChildTiming run;
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  // A peak of 20480 gives 20 MiB.
  run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace kestro::bench
