/*
 * Formats one-byte field values as a number or a letter, with the value's name in parentheses when
 * ValueNameOf knows one.
 */
#include "cli/FieldText.h"

#include <cstdio>

namespace kestro::cli {
namespace {

std::string WithName(std::string text, NamedField field, std::uint8_t value) {
  if (const auto name = ValueNameOf(field, value)) text += " (" + std::string(*name) + ")";
  return text;
}

}  // namespace

std::string NamedNumberText(NamedField field, std::uint8_t value) {
  return WithName(std::to_string(value), field, value);
}

std::string NamedLetterText(NamedField field, std::uint8_t value) {
  // Accepts 0x21 to 0x7E. A space would be invisible in the output, so it is shown as 0x20.
  const bool printable = value > 0x20 && value < 0x7F;
  char text[8];
  if (printable) {
    std::snprintf(text, sizeof text, "%c", static_cast<char>(value));
  } else {
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(value));
  }
  return WithName(text, field, value);
}

}  // namespace kestro::cli
