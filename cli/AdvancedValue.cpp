/*
 * Turns the text of a setting into the byte to send. A cut speed is a number within its bounds; a
 * limit mode is looked up in the table of value names by number, full name or short name, and the
 * first match wins.
 */
#include "cli/AdvancedValue.h"

#include <cctype>

#include "cli/ArgumentText.h"
#include "config/ValueNames.h"
#include "sign/AdvancedCommands.h"

namespace kestro::cli {
namespace {

// "Limit Up" is offered as "up" too.
constexpr std::string_view kLimitPrefix = "Limit ";

std::string_view ShortName(std::string_view name) {
  return name.starts_with(kLimitPrefix) ? name.substr(kLimitPrefix.size()) : name;
}

}  // namespace

std::optional<std::uint8_t> CutSpeedFromText(std::string_view text, std::string& error) {
  return NumberInRange(text, kCutSpeedMin, kCutSpeedMax, error);
}

std::optional<std::uint8_t> LimitModeFromText(std::string_view text, std::string& error) {
  // Gathered while looking, for the error line that is needed only when no mode matches.
  std::string names;
  std::string numbers;
  for (const ValueName& mode : ValueNames(NamedField::LimitMode)) {
    const std::string number = std::to_string(mode.value);
    // The number must match exactly: '2' is taken, '02' is not.
    if (text == number || SameIgnoringCase(text, mode.name) ||
        SameIgnoringCase(text, ShortName(mode.name))) {
      return static_cast<std::uint8_t>(mode.value);
    }
    std::string name(ShortName(mode.name));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    names += (names.empty() ? "" : ", ") + name;
    numbers += (numbers.empty() ? "" : ", ") + number;
  }
  error = "'" + std::string(text) + "' is not one of " + names + " (or " + numbers + ")";
  return std::nullopt;
}

}  // namespace kestro::cli
