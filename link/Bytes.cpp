/*
 * Turns bytes into spaced hex text and reads such text back into bytes.
 */
#include "link/Bytes.h"

#include <cctype>

namespace kestro {

std::string ToHex(const std::uint8_t* bytes, std::size_t length) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(length * 3);
  for (std::size_t i = 0; i < length; ++i) {
    if (i) text.push_back(' ');
    text.push_back(kDigits[bytes[i] >> 4]);
    text.push_back(kDigits[bytes[i] & 0xF]);
  }
  return text;
}

bool ParseHex(std::string_view text, Bytes& out) {
  // Holds the first digit of a pair until its partner comes, -1 while none is waiting. Blanks do
  // not reset it, so "5 9" also gives 0x59.
  int high = -1;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    const int value = std::isdigit(static_cast<unsigned char>(c))
                          ? c - '0'
                          : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
    if (high < 0) {
      high = value;
    } else {
      // Appends without clearing out first, so pairs read before a bad character stay in it even
      // when the result is false.
      out.push_back(static_cast<std::uint8_t>(high << 4 | value));
      high = -1;
    }
  }
  return high < 0;
}

}  // namespace kestro
