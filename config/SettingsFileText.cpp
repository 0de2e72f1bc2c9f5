/*
 * Writes settings as the JSON text that ParseSettingsFile reads. ordered_json keeps keys in the
 * order they are first set, so the order of the statements is the order in the file, and moving a
 * line moves its key. SettingsFileText adds the header and the sign around SettingsJson, which can
 * also be called alone for the "settings" object.
 */
#include <nlohmann/json.hpp>

#include "config/FactoryJson.h"
#include "config/ListText.h"
#include "config/SettingEntries.h"
#include "config/SettingsFile.h"
#include "config/ValueNames.h"

namespace kestro {
namespace {

using Json = nlohmann::ordered_json;

// Gives a JSON string for a value its list names and a JSON number for another, so the two stay
// apart in the file.
Json Named(NamedField field, int value) {
  if (const auto name = ValueNameOf(field, value)) return std::string(*name);
  return value;
}

Json ScheduleJson(const SignSettings& s) {
  Json schedule = Json::object();
  for (int row = 0; row < WorkBlock::kSections; ++row) {
    const ScheduleSetting& values = s.schedule[static_cast<std::size_t>(row)];
    Json json;
    json["on"] = values.on;
    // Times and speed that an off row still holds are left out, so they do not come back from the
    // file.
    if (values.on) {
      if (row != WorkBlock::kOtherSection) {
        json["start"] = SettingTimeText(values.start);
        json["end"] = SettingTimeText(values.end);
      }
      json["limitSpeed"] = values.limitSpeed;
    }
    schedule[std::string(TimeSectionName(row))] = json;
  }
  return schedule;
}

}  // namespace

Json SettingsJson(const SignSettings& s) {
  Json json;
  json["schedule"] = ScheduleJson(s);
  Json days;
  for (int day = 0; day < WorkBlock::kDays; ++day) {
    days[std::string(SettingDayKey(day))] = s.days[static_cast<std::size_t>(day)];
  }
  json["days"] = days;
  Json brightness;
  brightness["mode"] = Named(NamedField::BrightnessMode, s.brightnessMode);
  // Tested against Auto rather than for Fixed, so a mode no list names still has its level
  // written.
  if (s.brightnessMode != kBrightnessAuto) brightness["level"] = s.brightnessLevel;
  json["brightness"] = brightness;
  Json output;
  output["greenMode"] = Named(NamedField::GreenMode, s.greenMode);
  output["greenTime"] = OutputTimeText(s.greenTime);
  output["redMode"] = Named(NamedField::RedMode, s.redMode);
  output["redTime"] = OutputTimeText(s.redTime);
  output["thirdTime"] = OutputTimeText(s.thirdTime);
  json["mainOutput"] = output;
  Json radar;
  radar["range"] = s.range;
  radar["cosHorizontal"] = s.cosHorizontal;
  radar["speedUnit"] = Named(NamedField::SpeedUnit, s.speedUnit);
  radar["cosVertical"] = s.cosVertical;
  json["radar"] = radar;
  json["cutSpeed"] = s.cutSpeed;
  json["limitMode"] = Named(NamedField::LimitMode, s.limitMode);
  return json;
}

std::string SettingsFileText(const SettingsFile& file) {
  Json json;
  json["format"] = std::string(kSettingsFormat);
  json["version"] = kSettingsVersion;
  json["saved"] = file.saved;
  json["sign"]["link"] = file.link;
  json["sign"]["factory"] = FactoryJson(file.factory);
  json["settings"] = SettingsJson(file.settings);
  // The sign's bytes are bytes: a name that is not UTF-8 must not make the dump throw.
  return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string UtcTimeText(std::time_t time) {
  // gmtime_r fills our own parts, where gmtime would use a buffer shared by the whole process. The
  // text is 20 characters for a four-digit year, well within the 32.
  std::tm parts{};
  gmtime_r(&time, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

}  // namespace kestro
