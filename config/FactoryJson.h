#pragma once
// The factory block as JSON, one form for kestro read --json and the settings file: its bytes
// ("hex", as kestro raw prints them), every named field as its number and, where the system
// names the value, the name as "<field>Name"; then how the system shows the fields: "labels"
// (key to display name, "deviceType": "Devict Type") and "groups" ("Display" and
// "Photosensitive", each a list of keys).

#include <nlohmann/json.hpp>

#include "config/FactoryBlock.h"

namespace kestro {

nlohmann::ordered_json FactoryJson(const FactoryBlock& block);

}  // namespace kestro
