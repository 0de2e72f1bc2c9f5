#pragma once
// The configuration blocks as JSON, for scripts: per block its bytes ("hex", as kestro raw
// prints them), every named field as its number and, where the system names the value, the
// name as "<field>Name". Letter fields (direction, speedUnit) are numbers too: 75 is 'K'.
// The factory block adds how the system shows its fields: "labels" (key to display name,
// "deviceType": "Devict Type") and "groups" ("Display" and "Photosensitive", each a list of keys).

#include <nlohmann/json.hpp>

#include "config/FactoryBlock.h"
#include "config/RadarBlock.h"
#include "config/WorkBlock.h"
#include "sign/ConfigRead.h"

namespace kestro {

nlohmann::ordered_json BlockJson(const FactoryBlock& block);
nlohmann::ordered_json BlockJson(const WorkBlock& block);
nlohmann::ordered_json BlockJson(const RadarBlock& block);

// The blocks of a configuration read as one object, "factory", "work" and "radar", each added as
// it arrives: kestro read --json prints it, a fleet's read gives it as its sign's result.
class BlockJsonCollector : public ConfigReadObserver {
 public:
  void OnConfigBlock(ConfigBlockType type, const std::uint8_t* data, std::int32_t length) override;
  nlohmann::ordered_json& Json() { return object_; }

 private:
  nlohmann::ordered_json object_ = nlohmann::ordered_json::object();
};

}  // namespace kestro
