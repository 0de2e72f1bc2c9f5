/*
 * Converts between list texts and the one-byte values behind them; reading relies on DecimalValue,
 * which stops at the first character that is no digit.
 */
#include "config/ListText.h"

#include "config/DecimalText.h"

namespace kestro {

std::string OutputTimeText(int tenths) {
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " S";
}

std::uint8_t OutputTimeFromText(std::string_view text) {
  const std::size_t point = text.find('.');
  // Unsigned, so that a huge number wraps in the sum below instead of overflowing.
  const std::uint32_t whole = point == std::string_view::npos
                                  ? 0u
                                  : static_cast<std::uint32_t>(DecimalValue(text.substr(0, point)));
  const std::string_view rest = point == std::string_view::npos ? text : text.substr(point + 1);
  const std::size_t blank = rest.find(' ');
  const std::uint32_t tenths =
      blank == std::string_view::npos
          ? 0u
          : static_cast<std::uint32_t>(DecimalValue(rest.substr(0, blank)));
  // "4.9 S" splits into 4 and "9 S" and gives 49; "30.0 S" makes 300, whose low 8 bits are 44.
  return static_cast<std::uint8_t>((whole * 10u + tenths) & 0xFF);
}

std::string OutputModeText(int mode, std::string_view name) {
  return std::to_string(mode) + ":" + std::string(name);
}

std::uint8_t OutputModeFromText(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return 0;
  // "2:Flash" passes on only "2".
  return DecimalByte(text.substr(0, colon));
}

}  // namespace kestro
