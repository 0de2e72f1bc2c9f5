/*
 * Copies text byte by byte or character by character and writes control characters as visible
 * \xNN. ShownText takes ASCII first, then asks Utf8Length whether a whole character starts at the
 * byte, and treats the byte alone when none does.
 */
#include "cli/ShownText.h"

#include <cstdio>

namespace kestro::cli {
namespace {

void Escape(std::string& out, unsigned char byte) {
  // Room for the backslash, the x, two digits and the closing zero: byte 0x1B becomes \x1B.
  char escaped[5];
  std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
  out += escaped;
}

// The length of the UTF-8 character at text[at], or 0 when none starts there.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                             : lead >= 0xE0                 ? 3
                             : lead >= 0xC2 && lead <= 0xDF ? 2
                                                            : 0;
  // A character cut off by the end of the text counts as none, which also keeps the loop below
  // within the text.
  if (length == 0 || at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    // Each byte after the first must have the form 10xxxxxx.
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

}  // namespace

std::string ShownText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x20 || byte == 0x7F) {
      Escape(out, byte);
      ++at;
      continue;
    }
    if (byte < 0x80) {
      out += text[at++];
      continue;
    }
    const std::size_t length = Utf8Length(text, at);
    if (length == 0) {
      // Not UTF-8: a lone byte 80-9F is a control character to an eight-bit terminal.
      if (byte <= 0x9F)
        Escape(out, byte);
      else
        out += text[at];
      // Steps over this one byte, so a proper character right after it is still recognised.
      ++at;
      continue;
    }
    const auto second = static_cast<unsigned char>(text[at + 1]);
    // U+0080 to U+009F are control characters in two bytes: C2 9B comes out as \xC2\x9B, while C2
    // A9 is copied as it is.
    if (byte == 0xC2 && second <= 0x9F) {
      Escape(out, byte);
      Escape(out, second);
    } else {
      out.append(text.substr(at, length));
    }
    at += length;
  }
  return out;
}

}  // namespace kestro::cli
