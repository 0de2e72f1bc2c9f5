#pragma once
// A part of a settings file's "settings" object, in its terms: {"radar": {"range": 3}},
// {"days": {"Monday": true}}, {"cutSpeed": 150}, {"schedule": {"Item2": {"on": false}}}. Laid
// over the settings a sign holds, it gives the settings to send and the groups it names; what it
// does not name keeps the sign's values (a row of the schedule, a day, a part of the output).
// Its values are validated as a settings file's are (SettingsFile.h), and refusals name the key
// the same way ("settings.radar.range: 12 is not in the list 1..9").

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "config/SettingGroups.h"
#include "config/SignSettings.h"

namespace kestro {

struct SettingsPart {
  SignSettings settings;   // the sign's, with the part laid over them
  SettingGroupSet groups;  // the groups the part names
};

// Nothing, with error set to one line naming the key, for a part that is no object, names no
// group, names a key a settings file does not have, or holds a value a page could not send.
std::optional<SettingsPart> LaySettingsPart(const SignSettings& current,
                                            const nlohmann::ordered_json& part, std::string& error);

}  // namespace kestro
