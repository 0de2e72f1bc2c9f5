/*
 * Asks the Windows console about a standard stream through its handle; the width falls back to
 * COLUMNS and then to 80.
 */
#include "cli/Terminal.h"

#include <windows.h>

#include <cstdlib>

namespace kestro::cli {
namespace {

constexpr std::size_t kDefaultWidth = 80;

HANDLE Handle(StandardStream stream) {
  return ::GetStdHandle(stream == StandardStream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

}  // namespace

bool IsTerminal(StandardStream stream) {
  DWORD mode = 0;
  // The call succeeds only on a console handle, so its success is the answer and mode goes unused.
  return ::GetConsoleMode(Handle(stream), &mode) != FALSE;
}

std::size_t TerminalWidth(StandardStream stream) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (::GetConsoleScreenBufferInfo(Handle(stream), &info)) {
    // The visible window counts, not the wider buffer behind it. Both edges are inclusive: Left 0
    // and Right 119 give 120.
    const int width = info.srWindow.Right - info.srWindow.Left + 1;
    if (width > 0) return static_cast<std::size_t>(width);
  }
  if (const char* columns = std::getenv("COLUMNS")) {
    const long value = std::strtol(columns, nullptr, 10);
    if (value > 0) return static_cast<std::size_t>(value);
  }
  return kDefaultWidth;
}

}  // namespace kestro::cli
