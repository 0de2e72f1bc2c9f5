#pragma once
// VALUE of "kestro set cut-speed" and "kestro set limit-mode" as the data byte the Advanced
// Setup page would send, limited to what its lists offer:
//   cut-speed    10..199 (decimal)
//   limit-mode   up, down, middle (or "Limit Up", ...), in any case, or the number sent: 1..3

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestro::cli {

// Nothing, with error set to one line saying what the setting takes, for any other VALUE.
std::optional<std::uint8_t> CutSpeedFromText(std::string_view text, std::string& error);
std::optional<std::uint8_t> LimitModeFromText(std::string_view text, std::string& error);

}  // namespace kestro::cli
