#pragma once
// Reading a command-line VALUE, the same way for every kestro command.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestro::cli {

// Texts equal but for the case of ASCII letters.
bool SameIgnoringCase(std::string_view a, std::string_view b);

// A plain run of 1 to most decimal digits ("08"), its value; nothing for anything else (a sign,
// a blank, too many digits).
std::optional<int> DigitsValue(std::string_view text, std::size_t most);

// A plain decimal number of at most three digits from min to max (within 0..255). Nothing,
// with error set to "'x' is not a number from min to max", for anything else.
std::optional<std::uint8_t> NumberInRange(std::string_view text, int min, int max,
                                          std::string& error);

}  // namespace kestro::cli
