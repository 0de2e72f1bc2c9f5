/*
 * Spawns a program, waits for it with a time limit and collects its exit code and both output
 * streams. The streams go to two files in a fresh temporary folder, which are read after the wait
 * and then removed. WaitOrKill() returns whether the child ended by itself and passes the raw wait
 * status back for RunProgram() to decode.
 */
#include "tests/support/RunProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>

namespace kestro::test {
namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Waits for the child to end, at most seconds; kills it after that. False when it was killed.
bool WaitOrKill(pid_t pid, int seconds, int& status) {
  // A pidfd turns readable when the process ends, so poll() can wait for the child with a limit
  // and needs no SIGCHLD handler.
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  bool ended = true;
  if (pidfd >= 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd p{pidfd, POLLIN, 0};
      // No time left counts as a poll timeout; a negative value would make poll() wait without
      // limit.
      const int ready = left.count() > 0 ? ::poll(&p, 1, static_cast<int>(left.count())) : 0;
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) {
        ::kill(pid, SIGKILL);
        ended = false;
      }
      break;
    }
    ::close(pidfd);
  }
  // Runs after a kill too, since a child stays a zombie until it is reaped.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      status = -1;  // not an exit: exitCode stays -1
      break;
    }
  }
  return ended;
}

}  // namespace

ProgramRun RunProgram(const std::string& path, const std::vector<std::string>& args,
                      int killSeconds) {
  ProgramRun run;
  char dir[] = "/tmp/kestro-run-XXXXXX";
  if (!::mkdtemp(dir)) return run;
  // Files rather than pipes: a child that prints much cannot block on a full pipe while the parent
  // waits for it to end.
  const std::string outPath = std::string(dir) + "/out";
  const std::string errPath = std::string(dir) + "/err";

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned == 0) {
    int status = 0;
    run.killed = !WaitOrKill(pid, killSeconds, status);
    if (!run.killed && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  }
  run.out = ReadWhole(outPath);
  run.err = ReadWhole(errPath);
  ::unlink(outPath.c_str());
  ::unlink(errPath.c_str());
  ::rmdir(dir);
  return run;
}

}  // namespace kestro::test
