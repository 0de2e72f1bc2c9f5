/*
 * Turns a factory block into JSON by walking the FactoryFields table, so a row added there appears
 * here without further change. Keys keep the order in which they are inserted.
 */
#include "config/FactoryJson.h"

#include <string>

#include "config/FactoryFields.h"
#include "config/ValueNames.h"
#include "link/Bytes.h"

namespace kestro {

nlohmann::ordered_json FactoryJson(const FactoryBlock& block) {
  nlohmann::ordered_json json;
  json["hex"] = ToHex(block.bytes.data(), block.bytes.size());
  nlohmann::ordered_json labels = nlohmann::ordered_json::object();
  nlohmann::ordered_json groups = nlohmann::ordered_json::object();
  for (const FactoryField& field : FactoryFields()) {
    const std::string key(field.key);
    const int value = field.value(block);
    json[key] = value;
    if (field.names) {
      // A value without a known name still has its number; only the "Name" key is left out.
      if (const auto name = ValueNameOf(*field.names, value))
        json[key + "Name"] = std::string(*name);
    }
    labels[key] = std::string(field.label);
    // The first push_back turns the new null entry into an array.
    if (!field.group.empty()) groups[std::string(field.group)].push_back(key);
  }
  json["labels"] = labels;
  json["groups"] = groups;
  return json;
}

}  // namespace kestro
