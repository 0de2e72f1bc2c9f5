#pragma once
// VALUE of "kestro set radar SETTING VALUE" as the data byte the setting sends, limited to what
// the Radar page's lists can send:
//   range                   1..9     (decimal)
//   cos-horizontal, cos-vertical  0..30
//   speed-unit              KPH, MPH          or the letter sent: K, M
//   direction               Same, Opposite, All  or S, O, A
//   target-type             Faster, Strongnest   or F, S
// Texts and letters in any case.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sign/RadarCommands.h"

namespace kestro::cli {

// Nothing, with error set to one line saying what the setting takes, for any other VALUE.
std::optional<std::uint8_t> RadarValueFromText(RadarSetting setting, std::string_view text,
                                               std::string& error);

}  // namespace kestro::cli
