#pragma once
// A table column on a terminal: text padded with blanks to the column's width.

#include <cstddef>
#include <string>

namespace kestro::cli {

// text followed by blanks up to width; a longer text is left whole.
std::string Padded(const std::string& text, std::size_t width);

}  // namespace kestro::cli
