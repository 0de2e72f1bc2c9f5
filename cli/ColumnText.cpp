/*
 * Pads text to a column width, counted in bytes, and builds two-column example lines from that.
 */
#include "cli/ColumnText.h"

namespace kestro::cli {

std::string Padded(const std::string& text, std::size_t width) {
  // The comparison guards the subtraction, which is unsigned and would wrap for a text longer than
  // width.
  return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

std::string ExampleLines(const std::vector<Example>& examples, std::size_t commandWidth) {
  constexpr std::size_t kIndent = 2;
  constexpr std::size_t kGap = 3;
  const std::string indent(kIndent, ' ');
  std::string lines;
  for (const Example& example : examples) {
    if (!lines.empty()) lines += "\n";
    lines += indent;
    // With a commandWidth of 20 the second column starts after 2 + 20 + 3 = 25 characters in both
    // branches.
    if (example.command.size() > commandWidth) {
      lines += example.command + "\n" + std::string(kIndent + commandWidth + kGap, ' ');
    } else {
      lines += Padded(example.command, commandWidth + kGap);
    }
    lines += example.says;
  }
  return lines;
}

}  // namespace kestro::cli
