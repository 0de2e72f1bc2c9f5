/*
 * Writes timestamped lines to a file, to standard output, or to both. Bytes turns its data into
 * hex and hands the text to Line, which adds the time and decides where the line goes. The file
 * gets each line, while the console gets a selection and may lose some.
 */
#include "sim/SignLog.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <ctime>

#include "link/CommandPayload.h"

namespace kestro {
namespace {

bool IsConnectionLine(const std::string& text) {
  return text == "connect" || text == "disconnect";
}

// Only when the line fits at once: a pipe that nobody empties must not block the sign.
void WriteToConsole(const std::string& line) {
  pollfd out{STDOUT_FILENO, POLLOUT, 0};
  // The zero timeout makes poll answer at once; if there is no room now, the line is dropped, not
  // kept for later.
  if (::poll(&out, 1, 0) != 1 || (out.revents & POLLOUT) == 0) return;
  [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, line.data(), line.size());
}

}  // namespace

std::string LogTimestamp() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  ::gmtime_r(&seconds, &utc);
  // The buffer has ample room: 19 characters of date and time, then five more such as ".007Z".
  char text[40];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(millis));
  return text;
}

SignLog::~SignLog() {
  if (file_) std::fclose(file_);
}

bool SignLog::Open(const std::string& path) {
  file_ = std::fopen(path.c_str(), "a");
  return file_ != nullptr;
}

void SignLog::ShowOnConsole(bool verbose) {
  console_ = true;
  verbose_ = verbose;
}

void SignLog::Line(const std::string& text) {
  // With no place to write to, not even the timestamp is made.
  if (!file_ && !console_) return;
  const std::string line = LogTimestamp() + " " + text + "\n";
  if (console_ && (verbose_ || IsConnectionLine(text))) WriteToConsole(line);
  if (!file_) return;
  std::fputs(line.c_str(), file_);
  // Flushed at once: a test reads the line as soon as the reply has reached it.
  std::fflush(file_);
}

void SignLog::Bytes(const std::string& tag, const std::string& command,
                    const kestro::Bytes& bytes) {
  Line(tag + " " + command + " " + ToHex(bytes));
}

std::string CommandName(const kestro::Bytes& payload) {
  if (payload.size() < kPayloadHeaderSize) return "?";
  std::string name;
  // The letters sit in payload bytes 3 to 6, and a zero byte ends a shorter name: "FR" stops at
  // byte 5.
  for (std::size_t i = 3; i < 7 && payload[i] != 0; ++i) {
    const char c = static_cast<char>(payload[i]);
    // A blank or unprintable byte shows as "?", so a damaged name cannot split the blank-separated
    // fields or break the line.
    name += (c > 0x20 && c < 0x7F) ? c : '?';
  }
  return name.empty() ? "?" : name;
}

}  // namespace kestro
