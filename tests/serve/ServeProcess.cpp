/*
 * Spawns the built program with standard output on a pipe and standard error in a file, waits for
 * its first line and takes port and token from it. Client() needs a Start() that returned true,
 * because it connects with these two. Stop() sets pid_ and stdout_ back to -1, so a later call,
 * the destructor's included, does nothing.
 */
#include "tests/serve/ServeProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tests/support/StopChild.h"

extern char** environ;

namespace kestro::test {
namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative time-out as wait for ever.
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

ServeProcess::ServeProcess(std::vector<std::string> extraArgs) : extraArgs_(std::move(extraArgs)) {}

ServeProcess::~ServeProcess() {
  Stop(SIGKILL);
}

std::string ServeProcess::ErrText() const {
  std::ifstream in(root_.Path() / "serve.err");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool ServeProcess::Start() {
  std::vector<std::string> args = {KESTRO_CLI_PATH, "serve", "--data", DataDir()};
  args.insert(args.end(), extraArgs_.begin(), extraArgs_.end());
  std::vector<char*> argv;
  // The pointers refer into args, which must not change or go away before the spawn.
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int pipeFds[2];
  // Close-on-exec keeps both pipe ends out of the child; the copy made by dup2 on standard output
  // does not inherit the flag.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    error_ = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  const std::string errPath = (root_.Path() / "serve.err").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With this end still open here, the read below would see no end of file when the child exits
  // early.
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    pid_ = -1;
    error_ = std::string("cannot start kestro: ") + std::strerror(spawned);
    return false;
  }
  stdout_ = pipeFds[0];
  const auto deadline = Clock::now() + kServeStartLimit;
  std::string text;
  while (text.find('\n') == std::string::npos) {
    pollfd fd{stdout_, POLLIN, 0};
    const int ready = poll(&fd, 1, MillisecondsLeft(deadline));
    if (ready < 0 && errno == EINTR) continue;
    char chunk[256];
    // A time-out counts as 0 bytes, like end of file. Both end the start, but pid_ stays set so
    // that Stop() can collect the child.
    const ssize_t got = ready > 0 ? read(stdout_, chunk, sizeof chunk) : 0;
    if (got <= 0) {
      error_ = "kestro serve printed no address: " + ErrText();
      return false;
    }
    text.append(chunk, static_cast<std::size_t>(got));
  }
  firstLine_ = text.substr(0, text.find('\n'));
  const auto colon = firstLine_.rfind(':');
  // Without a colon npos + 1 wraps to 0, and a line that starts with no number gives port 0, a
  // failed start.
  port_ = static_cast<std::uint16_t>(std::atoi(firstLine_.c_str() + colon + 1));
  const auto token = firstLine_.find("?token=");
  if (token != std::string::npos) token_ = firstLine_.substr(token + 7);
  return port_ != 0;
}

int ServeProcess::Stop(int signal) {
  if (pid_ <= 0) return -1;
  const int code = StopChild(pid_, signal, kServeStopLimit);
  pid_ = -1;
  if (stdout_ >= 0) close(stdout_);
  stdout_ = -1;
  return code;
}

std::unique_ptr<httplib::Client> ServeProcess::Client(bool withToken) const {
  // A server that answers early (413) and closes makes the client's write fail, not kill it.
  signal(SIGPIPE, SIG_IGN);
  auto client = std::make_unique<httplib::Client>("127.0.0.1", port_);
  client->set_read_timeout(30, 0);
  client->set_connection_timeout(5, 0);
  if (withToken) client->set_bearer_token_auth(token_.c_str());
  return client;
}

}  // namespace kestro::test
