#pragma once
// The settings file: our own JSON format for a sign's settings, in the user's terms.
//
//   {
//     "format": "kestro-settings",
//     "version": 1,
//     "saved": "2026-12-17T09:30:00Z",               when, UTC
//     "sign": {
//       "link": "tcp 192.168.2.1:8000",               what it was read over
//       "factory": { "hex": "...", ... }              the factory block as kestro read --json has
//       it
//     },
//     "settings": {
//       "schedule": { "Item1": {"on": true, "start": "07:00:00", "end": "19:30:00",
//                               "limitSpeed": 50}, ... "Item4": {"on": false},
//                     "Other": {"on": true, "limitSpeed": 30} },
//       "days": { "Monday": true, ... "Sunday": false },
//       "brightness": { "mode": "Fixed", "level": 80 }      or { "mode": "Auto" }
//       "mainOutput": { "greenMode": "Static", "greenTime": "0.6 S", "redMode": "Flash",
//                       "redTime": "0.6 S", "thirdTime": "1.0 S" },
//       "radar": { "range": 8, "cosHorizontal": 25, "speedUnit": "KPH", "cosVertical": 25 },
//       "cutSpeed": 120,
//       "limitMode": "Limit Up"
//     }
//   }
//
// Reading validates the whole file: every setting present, no key we do not know, every value
// one a page could send (its list's numbers and names, times of day HH:MM:SS). Of a row that is
// off only "on" is needed, of "Auto" only the mode; given anyway, those values must be valid too.
// A file is outside input: over kMaxSettingsFileSize, not UTF-8, or nested deeper than
// kMaxSettingsDepth, it is refused before it is parsed.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "config/FactoryBlock.h"
#include "config/SignSettings.h"

namespace kestro {

inline constexpr std::string_view kSettingsFormat = "kestro-settings";
inline constexpr int kSettingsVersion = 1;
inline constexpr std::uintmax_t kMaxSettingsFileSize = 1024 * 1024;
inline constexpr int kMaxSettingsDepth = 16;  // the format itself needs 4

struct SettingsFile {
  std::string saved;  // "2026-12-17T09:30:00Z"
  std::string link;   // "tcp 192.168.2.1:8000"
  FactoryBlock factory;
  SignSettings settings;
};

// The file's text, keys in the order above. Values the sign holds that no list names are
// written as their numbers, so the file says what the sign held; reading refuses them.
std::string SettingsFileText(const SettingsFile& file);

// The file from its text, validated whole; nothing, with error set to one line naming the key
// and the reason ("settings.radar.range: 12 is not in the list 1..9"), otherwise.
std::optional<SettingsFile> ParseSettingsFile(std::string_view text, std::string& error);

// The "settings" object of a file for these settings, as SettingsFileText writes it.
nlohmann::ordered_json SettingsJson(const SignSettings& settings);

// "2026-12-17T09:30:00Z".
std::string UtcTimeText(std::time_t time);

}  // namespace kestro
