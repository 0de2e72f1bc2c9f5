/*
 * Maps a setting to the way its VALUE is read: a bounded number, or a choice from a named list
 * that is sent as a letter. Both ways share the same contract, a byte on success or nothing with
 * error filled in, so the switch can return their results directly.
 */
#include "cli/RadarValue.h"

#include "cli/ArgumentText.h"
#include "config/ValueNames.h"

namespace kestro::cli {
namespace {

// The list's texts in order; a text picks its position, and the position the letter, as a
// selection in the Radar page's list does.
std::optional<std::uint8_t> LetterOf(NamedField field, std::optional<std::uint8_t> (*letterAt)(int),
                                     std::string_view text, std::string& error) {
  // The position in this list is the link between name and letter, so both must keep the same
  // order. For Direction, "same" matches the name at its position and gives the letter S found
  // there.
  const auto names = ValueNames(field);
  std::string choices;
  std::string letters;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto letter = letterAt(static_cast<int>(i));
    // A position without a letter cannot be sent, so it is neither matched nor offered in the
    // error.
    if (!letter) continue;
    // Views the single byte inside letter without copying; it is valid only within this turn of
    // the loop, which is why the text added to letters is a copy.
    const std::string_view letterText(reinterpret_cast<const char*>(&*letter), 1);
    if (SameIgnoringCase(text, names[i].name) || SameIgnoringCase(text, letterText)) return letter;
    choices += (choices.empty() ? "" : ", ") + std::string(names[i].name);
    letters += (letters.empty() ? "" : ", ") + std::string(letterText);
  }
  // Reached after the whole list failed to match, so choices and letters are complete by now.
  error = "'" + std::string(text) + "' is not one of " + choices + " (or " + letters + ")";
  return std::nullopt;
}

}  // namespace

std::optional<std::uint8_t> RadarValueFromText(RadarSetting setting, std::string_view text,
                                               std::string& error) {
  switch (setting) {
    case RadarSetting::Range:
      return NumberInRange(text, kRadarRangeMin, kRadarRangeMax, error);
    case RadarSetting::CosHorizontal:
    case RadarSetting::CosVertical:
      return NumberInRange(text, kRadarCosineMin, kRadarCosineMax, error);
    case RadarSetting::TargetType:
      return LetterOf(NamedField::TargetType, TargetTypeLetter, text, error);
    case RadarSetting::SpeedUnit:
      return LetterOf(NamedField::SpeedUnit, SpeedUnitLetter, text, error);
    case RadarSetting::Direction:
      return LetterOf(NamedField::Direction, DirectionLetter, text, error);
  }
  // Only a value that none of the cases names gets here.
  error = "unknown setting";
  return std::nullopt;
}

}  // namespace kestro::cli
