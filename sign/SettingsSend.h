#pragma once
// Sending a part of the settings (config/SettingsPart.h) as the pages' "Setting" buttons send
// them, with proof: the sign is read first (the part is laid over what it holds, so a schedule
// row or a day the part does not name keeps the sign's value), each group the part names is sent
// in the order of the pages, whether or not the sign already holds it, and the sign is read back.
// A part that does not validate sends nothing.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sign/SettingsApply.h"

namespace kestro {

struct SettingsSendResult {
  LinkResult readResult = kLinkOk;  // the first read's failure: nothing sent
  std::string partError;            // the part refused ("settings.radar.range: ..."): nothing sent
  std::vector<GroupOutcome> groups;
  ReadBackResult back;

  bool Succeeded() const {
    return readResult == kLinkOk && partError.empty() && back.result == kLinkOk && back.allTaken;
  }
};

SettingsSendResult SendSettingsPart(RequestSender& sender, const nlohmann::ordered_json& part);

// {"succeeded": true, "groups": [{"group": "radar.range", "fate": "taken"}], "readBack": {the
// settings object read back} or null, "after": [the named settings read back different]}, with
// "readBackError" when the read-back did not arrive.
nlohmann::ordered_json SettingsSendJson(const SettingsSendResult& result);

}  // namespace kestro
