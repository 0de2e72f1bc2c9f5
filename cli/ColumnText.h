#pragma once
// A table column on a terminal: text padded with blanks to the column's width.

#include <cstddef>
#include <string>
#include <vector>

namespace kestro::cli {

// text followed by blanks up to width; a longer text is left whole.
std::string Padded(const std::string& text, std::size_t width);

struct Example {
  std::string command;
  std::string says;
};

// Examples as two columns, each line indented by two blanks, what it says at one column for
// all; a command too long for its column has what it says on the next line, at the column.
std::string ExampleLines(const std::vector<Example>& examples, std::size_t commandWidth);

}  // namespace kestro::cli
