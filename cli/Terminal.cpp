/*
 * Asks the system, through the stream's file descriptor, whether it is a terminal and how wide it
 * is.
 */
#include "cli/Terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

namespace kestro::cli {
namespace {

constexpr std::size_t kDefaultWidth = 80;

int Fd(StandardStream stream) {
  return stream == StandardStream::kOutput ? STDOUT_FILENO : STDERR_FILENO;
}

}  // namespace

bool IsTerminal(StandardStream stream) {
  return ::isatty(Fd(stream)) != 0;
}

std::size_t TerminalWidth(StandardStream stream) {
  winsize size{};
  // A terminal can answer with 0 columns, which counts as no answer.
  if (::ioctl(Fd(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  if (const char* columns = std::getenv("COLUMNS")) {
    // Text without a leading number gives 0, so "abc" and "-5" both end at 80.
    const long value = std::strtol(columns, nullptr, 10);
    if (value > 0) return static_cast<std::size_t>(value);
  }
  return kDefaultWidth;
}

}  // namespace kestro::cli
