/*
 * Runs the simulator as a child process and lets a test inspect its log. The constructor derives
 * the paths, Start() builds the command line, spawns the child and blocks until its first output
 * line says it is ready, and Stop() ends it and closes the pipe. The log queries keep no state:
 * each call reads the file again from the start, so they also work after Stop() while the object
 * lives.
 */
#include "tests/support/SimProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/StopChild.h"

extern char** environ;

namespace kestro::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How often WaitForLog looks at the file again while it waits for a line.
constexpr std::chrono::milliseconds kLogPollInterval{5};
constexpr std::size_t kMagicSize = 4;
constexpr std::size_t kCrcSize = 2;

// Never negative, since poll() takes a negative timeout as no limit.
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

Bytes SimLogFrame::Payload() const {
  // Anything shorter than marker and checksum together has no payload; a frame of 10 bytes yields
  // its bytes 4 to 7.
  if (bytes.size() < kMagicSize + kCrcSize) return {};
  return Bytes(bytes.begin() + kMagicSize, bytes.end() - kCrcSize);
}

SimProcess::SimProcess(SimOptions options) : options_(std::move(options)) {
  const std::string root = root_.Path().string();
  dataDir_ = options_.dataDir.empty() ? root + "/data" : options_.dataDir;
  logPath_ = root + "/sim.log";
  if (options_.transport == SimTransport::kPty) ptyPath_ = root + "/tty";
}

SimProcess::~SimProcess() {
  Stop();  // before the folder goes
}

std::string SimProcess::Executable() {
  if (const char* path = std::getenv("KESTRO_SIM"); path && *path) return path;
  return std::string(KESTRO_BINARY_DIR) + "/sim/kestro-sim";
}

bool SimProcess::Start() {
  error_.clear();
  if (Running()) return true;
  if (root_.Path().empty()) {
    error_ = "no temporary folder";
    return false;
  }
  std::vector<std::string> args = {Executable(), "--data", dataDir_, "--log", logPath_};
  if (options_.transport == SimTransport::kPty) {
    args.insert(args.end(), {"--pty", ptyPath_});
    if (options_.baud > 0) args.insert(args.end(), {"--baud", std::to_string(options_.baud)});
  } else {
    // Port 0 lets the system choose; ReadReadyLine() takes the real port from the child's output.
    args.insert(args.end(), {"--listen", "127.0.0.1:0"});
  }
  if (options_.demoFiles > 0) {
    args.insert(args.end(), {"--demo-files", std::to_string(options_.demoFiles)});
  }
  for (const auto& fault : options_.faults) args.insert(args.end(), {"--fault", fault});
  args.insert(args.end(), options_.extraArgs.begin(), options_.extraArgs.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of args, so args must not grow after this: a reallocation
  // would leave them dangling.
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  int pipeFds[2];
  // Close-on-exec keeps both original pipe ends out of the child; the dup2 action gives it a copy
  // on stdout that survives exec.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    error_ = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held a write end, read() would never report end of file, and a child that
  // died early would show up as a timeout.
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    error_ = "cannot start " + args[0] + ": " + std::strerror(spawned);
    return false;
  }
  pid_ = pid;
  stdout_ = pipeFds[0];
  if (!ReadReadyLine()) {
    const std::string why = error_;
    // Also resets pid_ and stdout_, so that Start() can be tried again.
    const int code = Stop();
    error_ = why + " (exit code " + std::to_string(code) + ")";
    return false;
  }
  return true;
}

bool SimProcess::ReadReadyLine() {
  const auto deadline = Clock::now() + kSimStartLimit;
  std::string text;
  for (;;) {
    const std::size_t newline = text.find('\n');
    if (newline != std::string::npos) {
      const std::string line = text.substr(0, newline);
      if (line.rfind("listening on ", 0) == 0) {
        // The port is what follows the last colon: a line ending in ":40123" gives 40123.
        port_ = static_cast<std::uint16_t>(std::atoi(line.substr(line.rfind(':') + 1).c_str()));
        return port_ != 0;
      }
      if (line.rfind("pty ready ", 0) == 0) return true;
      error_ = "unexpected first line \"" + line + "\"";
      return false;
    }
    pollfd fd{stdout_, POLLIN, 0};
    const int ready = poll(&fd, 1, MillisecondsLeft(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      error_ = "kestro-sim was not ready in time";
      return false;
    }
    char chunk[256];
    const ssize_t got = read(stdout_, chunk, sizeof chunk);
    if (got <= 0) {
      error_ = "kestro-sim ended before it was ready";
      return false;
    }
    text.append(chunk, static_cast<std::size_t>(got));
  }
}

int SimProcess::Stop(int signal) {
  if (!Running()) return -1;
  // The pipe is closed after this call, since a child that still prints while shutting down would
  // get SIGPIPE from a pipe without a reader.
  const int code = StopChild(pid_, signal, kSimStopLimit);
  pid_ = -1;
  if (stdout_ >= 0) close(stdout_);
  stdout_ = -1;
  return code;
}

std::vector<std::string> SimProcess::LogLines() const {
  std::vector<std::string> lines;
  std::ifstream in(logPath_);
  for (std::string line; std::getline(in, line);) {
    // Each line begins with its time ("2026-12-17T02:59:01.123Z "); the tests look at the rest.
    const auto blank = line.find(' ');
    // Only a first word ending in Z is cut, so a line without a time stays whole.
    if (blank != std::string::npos && blank > 0 && line[blank - 1] == 'Z') line.erase(0, blank + 1);
    lines.push_back(line);
  }
  return lines;
}

std::vector<SimLogFrame> SimProcess::Frames(const std::string& tag) const {
  std::vector<SimLogFrame> frames;
  for (const auto& line : LogLines()) {
    std::istringstream fields(line);
    std::string lineTag, command;
    fields >> lineTag >> command;
    if (lineTag != tag) continue;
    std::string hex;
    std::getline(fields, hex);
    SimLogFrame frame{command, {}};
    // A line of this tag whose remaining text is not hex is left out of the result.
    if (ParseHex(hex, frame.bytes)) frames.push_back(std::move(frame));
  }
  return frames;
}

std::vector<SimLogFrame> SimProcess::Received() const {
  return Frames("rx");
}

std::vector<SimLogFrame> SimProcess::Sent() const {
  return Frames("tx");
}

bool SimProcess::WaitForLog(const std::string& text, std::chrono::milliseconds limit) const {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    for (const auto& line : LogLines()) {
      if (line.find(text) != std::string::npos) return true;
    }
    // Checked after the scan, so even a limit of 0 looks at the log once; text logged before the
    // call counts too.
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kLogPollInterval);
  }
}

}  // namespace kestro::test
