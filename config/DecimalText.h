#pragma once
// Reading a list or edit text as a decimal number, the way every page does: skip leading
// blanks, take an optional sign and the digits that follow, stop at the first other
// character; no digits give 0. A one-byte field then takes the low 8 bits.

#include <cstdint>
#include <string_view>

namespace kestro {

std::int32_t DecimalValue(std::string_view text);

inline std::uint8_t DecimalByte(std::string_view text) {
  return static_cast<std::uint8_t>(DecimalValue(text) & 0xFF);
}

}  // namespace kestro
