#include "config/SettingsPart.h"

#include <array>
#include <string_view>

#include "config/SettingsFile.h"

namespace kestro {
namespace {

using Json = nlohmann::ordered_json;

struct TopKey {
  std::string_view key;
  std::optional<SettingGroup> group;  // none for "radar": its keys are groups of their own
};

constexpr std::array<TopKey, 7> kTopKeys{{
    {"schedule", SettingGroup::Schedule},
    {"days", SettingGroup::Days},
    {"brightness", SettingGroup::Brightness},
    {"mainOutput", SettingGroup::MainOutput},
    {"radar", std::nullopt},
    {"cutSpeed", SettingGroup::CutSpeed},
    {"limitMode", SettingGroup::LimitMode},
}};

// over laid on base: objects member by member, anything else replaced.
Json Laid(const Json& base, const Json& over) {
  if (!base.is_object() || !over.is_object()) return over;
  Json laid = base;
  for (const auto& [key, value] : over.items()) {
    laid[key] = laid.contains(key) ? Laid(laid[key], value) : value;
  }
  return laid;
}

bool Fail(std::string& error, const std::string& key, const std::string& reason) {
  error = "settings." + key + ": " + reason;
  return false;
}

}  // namespace

std::optional<SettingsPart> LaySettingsPart(const SignSettings& current, const Json& part,
                                            std::string& error) {
  error.clear();
  if (!part.is_object() || part.empty()) {
    error = "settings: not an object naming one or more groups";
    return std::nullopt;
  }
  // What the part does not name takes values that are always valid, so that a value the sign
  // holds and no list names, elsewhere, cannot stop this part; only the named groups are used.
  const Json sign = SettingsJson(current);
  Json laid = SettingsJson(SignSettings{});
  SettingGroupSet groups;
  for (const auto& [key, value] : part.items()) {
    const TopKey* top = nullptr;
    for (const TopKey& known : kTopKeys) {
      if (known.key == key) top = &known;
    }
    if (top == nullptr) {
      Fail(error, key, "unknown key");
      return std::nullopt;
    }
    if (top->group) {
      groups.Add(*top->group);
      laid[key] = Laid(sign[key], value);
      continue;
    }
    if (!value.is_object() || value.empty()) {
      Fail(error, key, "not an object naming one or more settings");
      return std::nullopt;
    }
    for (const auto& [radarKey, radarValue] : value.items()) {
      const auto group = SettingGroupFromKey(key + "." + radarKey);
      if (!group) {
        Fail(error, key + "." + radarKey, "unknown key");
        return std::nullopt;
      }
      groups.Add(*group);
      laid[key][radarKey] = radarValue;
    }
  }
  SettingsFile file;
  Json whole = Json::parse(SettingsFileText(file));
  whole["settings"] = laid;
  const auto parsed =
      ParseSettingsFile(whole.dump(-1, ' ', false, Json::error_handler_t::replace), error);
  if (!parsed) return std::nullopt;
  return SettingsPart{parsed->settings, groups};
}

}  // namespace kestro
