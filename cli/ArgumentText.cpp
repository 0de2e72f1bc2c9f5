/*
 * Reads command-line text strictly: digits pass a check of length and characters before they are
 * converted, and the range check builds its error line on top of that.
 */
#include "cli/ArgumentText.h"

#include <cctype>

namespace kestro::cli {

std::filesystem::path PathArgument(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

namespace {

constexpr std::size_t kMaxDigits = 3;

}  // namespace

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // toupper needs an unsigned char value; a negative char would be undefined.
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

std::optional<int> DigitsValue(std::string_view text, std::size_t most) {
  if (text.empty() || text.size() > most ||
      text.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  // Throws if the value does not fit an int, so most has to stay small; NumberInRange allows three
  // digits, 999 at most.
  return std::stoi(std::string(text));
}

std::optional<std::uint8_t> NumberInRange(std::string_view text, int min, int max,
                                          std::string& error) {
  // -1 stands for unreadable text and falls below min, which must therefore not be negative.
  const int value = DigitsValue(text, kMaxDigits).value_or(-1);
  if (value < min || value > max) {
    error = "'" + std::string(text) + "' is not a number from " + std::to_string(min) + " to " +
            std::to_string(max);
    return std::nullopt;
  }
  return static_cast<std::uint8_t>(value);
}

}  // namespace kestro::cli
