#pragma once
// The terminal kestro writes to, as the platform tells it.

#include <cstddef>

namespace kestro::cli {

enum class StandardStream { kOutput, kError };

// Whether the stream goes to a terminal (a console window on Windows), not a file or a pipe.
bool IsTerminal(StandardStream stream);

// The terminal's width; COLUMNS, or 80, when it does not say.
std::size_t TerminalWidth(StandardStream stream);

}  // namespace kestro::cli
