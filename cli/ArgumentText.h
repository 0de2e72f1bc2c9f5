#pragma once
// Reading a command-line VALUE, the same way for every kestro command.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kestro::cli {

// A file or folder named on the command line, which is UTF-8 text on every system (kestro.exe's
// manifest makes UTF-8 its code page): the path of that name. A plain std::filesystem::path of
// a string would read it in the C library's narrow encoding on Windows, not UTF-8.
std::filesystem::path PathArgument(const std::string& text);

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
