#pragma once
// Field values as kestro shows them, shared by its text and JSON output.

#include <cstdint>
#include <string>
#include <string_view>

#include "config/ValueNames.h"

namespace kestro::cli {

// "2 (Led Panel)"; just "7" for a value the system gives no name.
std::string NamedNumberText(NamedField field, std::uint8_t value);

// "K (KPH)" for a letter field; "s" for an unnamed printable letter, "0x00" for another byte.
std::string NamedLetterText(NamedField field, std::uint8_t value);

}  // namespace kestro::cli
