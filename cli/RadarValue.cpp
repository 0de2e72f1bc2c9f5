#include "cli/RadarValue.h"

#include <cctype>

#include "config/ValueNames.h"

namespace kestro::cli {
namespace {

constexpr std::size_t kMaxDigits = 3;

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

std::optional<std::uint8_t> NumberIn(std::string_view text, int min, int max, std::string& error) {
  const bool digits = !text.empty() && text.size() <= kMaxDigits &&
                      text.find_first_not_of("0123456789") == std::string_view::npos;
  const int value = digits ? std::stoi(std::string(text)) : -1;
  if (value < min || value > max) {
    error = "'" + std::string(text) + "' is not a number from " + std::to_string(min) + " to " +
            std::to_string(max);
    return std::nullopt;
  }
  return static_cast<std::uint8_t>(value);
}

// The list's texts in order; a text picks its position, and the position the letter, as a
// selection in the Radar page's list does.
std::optional<std::uint8_t> LetterOf(NamedField field, std::optional<std::uint8_t> (*letterAt)(int),
                                     std::string_view text, std::string& error) {
  const auto names = ValueNames(field);
  std::string choices;
  std::string letters;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto letter = letterAt(static_cast<int>(i));
    if (!letter) continue;
    const std::string_view letterText(reinterpret_cast<const char*>(&*letter), 1);
    if (SameIgnoringCase(text, names[i].name) || SameIgnoringCase(text, letterText)) return letter;
    choices += (choices.empty() ? "" : ", ") + std::string(names[i].name);
    letters += (letters.empty() ? "" : ", ") + std::string(letterText);
  }
  error = "'" + std::string(text) + "' is not one of " + choices + " (or " + letters + ")";
  return std::nullopt;
}

}  // namespace

std::optional<std::uint8_t> RadarValueFromText(RadarSetting setting, std::string_view text,
                                               std::string& error) {
  switch (setting) {
    case RadarSetting::Range:
      return NumberIn(text, kRadarRangeMin, kRadarRangeMax, error);
    case RadarSetting::CosHorizontal:
    case RadarSetting::CosVertical:
      return NumberIn(text, kRadarCosineMin, kRadarCosineMax, error);
    case RadarSetting::TargetType:
      return LetterOf(NamedField::TargetType, TargetTypeLetter, text, error);
    case RadarSetting::SpeedUnit:
      return LetterOf(NamedField::SpeedUnit, SpeedUnitLetter, text, error);
    case RadarSetting::Direction:
      return LetterOf(NamedField::Direction, DirectionLetter, text, error);
  }
  error = "unknown setting";
  return std::nullopt;
}

}  // namespace kestro::cli
