/*
 * Builds the progress text from the name and a tail of figures, trying shorter tails until one
 * fits, and cuts the name only when even the percent alone is too long beside it. Widths are
 * counted in UTF-8 characters, so a cut never splits one.
 */
#include "cli/ProgressLine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace kestro::cli {
namespace {

constexpr std::size_t kMinNameColumns = 3;  // "D~V": still a trace of the name

bool IsContinuation(unsigned char byte) {
  // UTF-8 continuation bytes have 10 as their top two bits.
  return (byte & 0xC0) == 0x80;
}

// Characters, not bytes: a name may hold UTF-8.
std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> characters;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The test for empty comes first because back() needs an element: text that begins with a
    // continuation byte still opens a character.
    if (characters.empty() || !IsContinuation(static_cast<unsigned char>(text[i]))) {
      characters.emplace_back();
    }
    characters.back() += text[i];
  }
  return characters;
}

std::size_t Columns(const std::string& text) {
  return Characters(text).size();
}

// The name in at most columns characters: its start, "~", and its end (the extension).
std::string Shorten(const std::string& name, std::size_t columns) {
  const std::vector<std::string> characters = Characters(name);
  if (characters.size() <= columns) return name;
  if (columns == 0) return "";
  // One column goes to "~"; an odd rest favours the start. With 7 columns, DAT00001.CSV keeps 3
  // and 3: "DAT~CSV".
  const std::size_t kept = columns - 1;
  const std::size_t tail = kept / 2;
  const std::size_t head = kept - tail;
  std::string shortened;
  for (std::size_t i = 0; i < head; ++i) shortened += characters[i];
  shortened += '~';
  for (std::size_t i = characters.size() - tail; i < characters.size(); ++i) {
    shortened += characters[i];
  }
  return shortened;
}

}  // namespace

std::string FitProgressLine(const ProgressLine& line, std::size_t width) {
  char text[16];
  std::snprintf(text, sizeof text, " %3d%%", line.percent);
  const std::string percent = text;
  const std::string rate = "  " + std::to_string(line.bytesPerSecond) + " bytes/s";
  const std::string left =
      "  " + std::to_string(line.filesLeft) + (line.filesLeft == 1 ? " file left" : " files left");
  const std::size_t name = Columns(line.file);
  // Longest first. The tails are plain ASCII, so size() is their width. DAT00001.CSV at 42%, 14468
  // bytes/s and 2 files left needs 12+5+15+14 = 46 columns in full, 32 without the files, 17 with
  // the percent alone.
  for (const std::string& tail : {percent + rate + left, percent + rate, percent}) {
    if (name + tail.size() <= width) return line.file + tail;
  }
  // Guards the unsigned subtraction, which would wrap to a huge room on a very narrow terminal.
  const std::size_t room = width > percent.size() ? width - percent.size() : 0;
  // The minimum wins over the width: below 8 columns, with a two-digit percent, a long name still
  // takes 3 and the line runs over.
  return Shorten(line.file, std::max(room, kMinNameColumns)) + percent;
}

}  // namespace kestro::cli
