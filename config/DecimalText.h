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

// A mode item ("2:Limit Down", "12:...") travels as the number before its first colon, low 8
// bits. An empty text, or one without a colon, gives 0.
inline std::uint8_t DecimalByteBeforeColon(std::string_view text) {
  const std::size_t colon = text.find(':');
  return colon == std::string_view::npos ? 0 : DecimalByte(text.substr(0, colon));
}

}  // namespace kestro
