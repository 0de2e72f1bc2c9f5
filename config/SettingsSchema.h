#pragma once
// Every setting a client may send, described from the core's own tables (value names, list
// limits, output-time texts, group keys and titles), so that no client types a list again:
//   {"format": "kestro-settings-schema", "version": 1, "groups": [
//     {"group": "radar.range", "title": "Range", "page": "Radar",
//      "fields": [{"path": "radar.range", "label": "Range", "type": "integer",
//                  "min": 1, "max": 9}]}, ...]}
// A field's "path" is its key in a settings file's "settings" object (dots between the levels);
// "type" is "boolean", "integer" (min, max), "choice" (choices: the names as the pages show them)
// or "time" ("HH:MM:SS", min, max); "when" ({"path": ..., "equals": ...}) says that it counts only
// while another field holds that value (an off row's times travel as zeros).

#include <nlohmann/json.hpp>

namespace kestro {

nlohmann::ordered_json SettingsSchemaJson();

}  // namespace kestro
