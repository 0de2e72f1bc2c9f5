/*
 * Converts a Bluetooth address between its 48-bit number and its colon-separated hex text. Parsing
 * shifts the pairs in by the same order formatting prints them, so either function undoes the
 * other, apart from letter case.
 */
#include "link/BthAddress.h"

#include <cstdio>

namespace kestro {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string FormatBthAddress(BthAddress address) {
  // Six pairs and five colons make 17 characters, plus the terminating zero.
  char text[18];
  std::snprintf(
      text, sizeof text, "%.2x:%.2x:%.2x:%.2x:%.2x:%.2x",
      static_cast<unsigned>((address >> 40) & 0xFF), static_cast<unsigned>((address >> 32) & 0xFF),
      static_cast<unsigned>((address >> 24) & 0xFF), static_cast<unsigned>((address >> 16) & 0xFF),
      static_cast<unsigned>((address >> 8) & 0xFF), static_cast<unsigned>(address & 0xFF));
  return text;
}

bool ParseBthAddress(const std::string& text, BthAddress& address) {
  if (text.size() != 17) return false;
  BthAddress value = 0;
  for (std::size_t i = 0; i < 6; ++i) {
    const std::size_t at = i * 3;
    const int high = HexDigit(text[at]);
    const int low = HexDigit(text[at + 1]);
    if (high < 0 || low < 0) return false;
    if (i < 5 && text[at + 2] != ':') return false;
    value = (value << 8) | static_cast<BthAddress>(high * 16 + low);
  }
  // Stored only after the whole text has passed, so a failed parse leaves the caller's address as
  // it was.
  address = value;
  return true;
}

}  // namespace kestro
