/*
 * Reads the sign, lays the caller's part over the settings just read, sends the groups the part
 * names, then reads the sign back and turns the outcome into JSON. The order matters: laying needs
 * the first read, and the read-back is handed both the settings sent and the outcome of each
 * group.
 */
#include "sign/SettingsSend.h"

#include "config/SettingsPart.h"

namespace kestro {

SettingsSendResult SendSettingsPart(RequestSender& sender, const nlohmann::ordered_json& part) {
  SettingsSendResult result;
  const SnapshotRead read = ReadSignSnapshot(sender);
  result.readResult = read.result;
  if (read.result != kLinkOk) return result;
  const auto laid = LaySettingsPart(read.snapshot.Settings(), part, result.partError);
  if (!laid) return result;
  std::vector<SettingGroup> planned;
  // Walking kSettingGroups rather than the part fixes the sending order, whatever order the JSON
  // names its groups in.
  for (const SettingGroup group : kSettingGroups) {
    if (laid->groups.Has(group)) planned.push_back(group);
  }
  ApplyObserver quiet;
  result.groups = SendGroups(sender, laid->settings, planned, quiet);
  result.back = ReadBackGroups(sender, laid->settings, laid->groups, result.groups);
  return result;
}

nlohmann::ordered_json SettingsSendJson(const SettingsSendResult& result) {
  nlohmann::ordered_json json;
  json["succeeded"] = result.Succeeded();
  json["groups"] = GroupOutcomesJson(result.groups);
  json["readBack"] = result.back.snapshot ? SettingsJson(result.back.snapshot->Settings())
                                          : nlohmann::ordered_json(nullptr);
  if (result.back.result != kLinkOk) json["readBackError"] = LinkErrorText(result.back.result);
  json["after"] = DifferencesJson(result.back.after);
  return json;
}

}  // namespace kestro
