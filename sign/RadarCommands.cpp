/*
 * Turns a radar setting and its value into a request, and list positions or typed names into the
 * letters and settings such a request takes. The enum's own character becomes the last letter of
 * the command, so a new setting needs an enumerator and a row in the name table, but no new
 * builder.
 */
#include "sign/RadarCommands.h"

#include <array>
#include <utility>

#include "link/CommandPayload.h"

namespace kestro {
namespace {

std::optional<std::uint8_t> LetterAt(std::string_view letters, int position) {
  // Checked at both ends, since -1 is as possible as a position past the end: for "KM", 1 gives
  // 'M', while 2 and -1 give nothing.
  if (position < 0 || static_cast<std::size_t>(position) >= letters.size()) return std::nullopt;
  return static_cast<std::uint8_t>(letters[static_cast<std::size_t>(position)]);
}

// The row order is what RadarSettingNames prints.
constexpr std::array<std::pair<std::string_view, RadarSetting>, 6> kSettingNames{{
    {"range", RadarSetting::Range},
    {"target-type", RadarSetting::TargetType},
    {"cos-horizontal", RadarSetting::CosHorizontal},
    {"speed-unit", RadarSetting::SpeedUnit},
    {"direction", RadarSetting::Direction},
    {"cos-vertical", RadarSetting::CosVertical},
}};

}  // namespace

SignRequest RadarSettingRequest(RadarSetting setting, std::uint8_t value) {
  // No terminating zero here, so the view below is given its length.
  const char command[] = {'W', 'r', static_cast<char>(setting)};
  const std::uint8_t data[] = {value};
  return {MakeCommandPayload(std::string_view(command, 3), data), 3};
}

std::optional<std::uint8_t> TargetTypeLetter(int position) {
  return LetterAt("FSL", position);
}
std::optional<std::uint8_t> SpeedUnitLetter(int position) {
  return LetterAt("KM", position);
}
std::optional<std::uint8_t> DirectionLetter(int position) {
  return LetterAt("SOA", position);
}

std::optional<RadarSetting> RadarSettingFromName(std::string_view name) {
  for (const auto& [text, setting] : kSettingNames) {
    // An exact match: "Range" with a capital finds nothing.
    if (text == name) return setting;
  }
  return std::nullopt;
}

std::string RadarSettingNames() {
  std::string list;
  for (const auto& entry : kSettingNames) {
    if (!list.empty()) list += ", ";
    list += entry.first;
  }
  return list;
}

}  // namespace kestro
