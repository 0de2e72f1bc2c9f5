/*
 * Describes the settings as JSON, group by group, so that a form can be built from it: each field
 * has a path, a label, a type and its limits or choices. SettingsSchemaJson walks kSettingGroups
 * and asks GroupFields and PageOf about each one; the small builders at the top make the fields.
 * Limits and names come from the same constants and lists that ParseSettingsFile tests with, so a
 * change there reaches both. The paths are written out here and must follow the keys of the
 * settings file by hand.
 */
#include "config/SettingsSchema.h"

#include <string>

#include "config/ListLimits.h"
#include "config/ListText.h"
#include "config/SettingEntries.h"
#include "config/SettingGroups.h"
#include "config/ValueNames.h"
#include "config/WorkBlock.h"

namespace kestro {
namespace {

using Json = nlohmann::ordered_json;

// The library reads a brace list as an object when each element is a pair that starts with a
// string, as here.
Json Field(const std::string& path, const std::string& label, const char* type) {
  return {{"path", path}, {"label", label}, {"type", type}};
}

Json Integer(const std::string& path, const std::string& label, int min, int max) {
  Json field = Field(path, label, "integer");
  field["min"] = min;
  field["max"] = max;
  return field;
}

Json Choice(const std::string& path, const std::string& label, NamedField names) {
  Json field = Field(path, label, "choice");
  // Set before the loop, so a list without names would give an empty array and not a field without
  // "choices".
  field["choices"] = Json::array();
  for (const ValueName& name : ValueNames(names))
    field["choices"].push_back(std::string(name.name));
  return field;
}

// A time is offered as a choice of ready texts, not as a number, because the parser accepts only
// the exact texts OutputTimeText makes.
Json OutputTime(const std::string& path, const std::string& label) {
  Json field = Field(path, label, "choice");
  field["choices"] = Json::array();
  for (int tenths = kOutputTimeMin; tenths <= kOutputTimeMax; ++tenths) {
    field["choices"].push_back(OutputTimeText(tenths));
  }
  return field;
}

// Marks a field as applying only while the setting at path has the value equals. That value is
// written as the file holds it: true for a switch, a name for a choice. field is taken by value
// and handed back, so calls can be nested.
Json When(Json field, const std::string& path, Json equals) {
  field["when"] = {{"path", path}, {"equals", std::move(equals)}};
  return field;
}

Json ScheduleFields() {
  Json fields = Json::array();
  for (int row = 0; row < WorkBlock::kSections; ++row) {
    const std::string name(TimeSectionName(row));
    const std::string at = "schedule." + name + ".";
    fields.push_back(Field(at + "on", name + " On/Off", "boolean"));
    if (row != WorkBlock::kOtherSection) {
      // Naming std::pair in the first element fixes the type for the second. The labels start with
      // a space because the row's name goes in front: "Item1" gives the path
      // "schedule.Item1.start" and the label "Item1 Start Time".
      for (const auto& [key, label] : {std::pair{"start", " Start Time"}, {"end", " End Time"}}) {
        Json time = Field(at + key, name + label, "time");
        time["min"] = "00:00:00";
        time["max"] = "23:59:59";
        fields.push_back(When(time, at + "on", true));
      }
    }
    fields.push_back(
        When(Integer(at + "limitSpeed", name + " Limit Speed", kLimitSpeedMin, kLimitSpeedMax),
             at + "on", true));
  }
  return fields;
}

Json GroupFields(SettingGroup group) {
  switch (group) {
    case SettingGroup::Schedule:
      return ScheduleFields();
    case SettingGroup::Days: {
      Json fields = Json::array();
      for (int day = 0; day < WorkBlock::kDays; ++day) {
        const std::string key(SettingDayKey(day));
        fields.push_back(Field("days." + key, key, "boolean"));
      }
      return fields;
    }
    case SettingGroup::Brightness:
      // Two objects in braces make an array, as neither is a pair that starts with a string.
      // "Fixed" has to stay the same as the name in the BrightnessMode list, or the condition
      // would never hold.
      return {Choice("brightness.mode", "Brightness Mode", NamedField::BrightnessMode),
              When(Integer("brightness.level", "Brightness Level", kBrightnessLevelMin,
                           kBrightnessLevelMax),
                   "brightness.mode", "Fixed")};
    case SettingGroup::MainOutput:
      return {Choice("mainOutput.greenMode", "Green", NamedField::GreenMode),
              OutputTime("mainOutput.greenTime", "Green Time"),
              Choice("mainOutput.redMode", "Red", NamedField::RedMode),
              OutputTime("mainOutput.redTime", "Red Time"),
              OutputTime("mainOutput.thirdTime", "Third Time")};
    // Json::array: a brace list of one element would be that element, not a list of one.
    case SettingGroup::Range:
      return Json::array({Integer("radar.range", "Range", kRadarRangeMin, kRadarRangeMax)});
    case SettingGroup::CosHorizontal:
      return Json::array(
          {Integer("radar.cosHorizontal", "Cos Horizontal", kRadarCosineMin, kRadarCosineMax)});
    case SettingGroup::SpeedUnit:
      return Json::array({Choice("radar.speedUnit", "Speed Unit", NamedField::SpeedUnit)});
    case SettingGroup::CosVertical:
      return Json::array(
          {Integer("radar.cosVertical", "Cos Vertical", kRadarCosineMin, kRadarCosineMax)});
    case SettingGroup::CutSpeed:
      return Json::array({Integer("cutSpeed", "Cut Speed", kCutSpeedMin, kCutSpeedMax)});
    case SettingGroup::LimitMode:
      return Json::array({Choice("limitMode", "Limit Mode", NamedField::LimitMode)});
  }
  // The switch has no default, so a compiler that checks enum switches can point out a group
  // without a case; a value outside the cases gets an empty list.
  return Json::array();
}

// The groups of one page need not be neighbours for this to work: each group carries its page's
// name in the result.
const char* PageOf(SettingGroup group) {
  switch (group) {
    case SettingGroup::Schedule:
    case SettingGroup::Days:
    case SettingGroup::Brightness:
    case SettingGroup::MainOutput:
      return "Base";
    case SettingGroup::Range:
    case SettingGroup::CosHorizontal:
    case SettingGroup::SpeedUnit:
    case SettingGroup::CosVertical:
      return "Radar";
    case SettingGroup::CutSpeed:
    case SettingGroup::LimitMode:
      return "Advanced Setup";
  }
  return "";
}

}  // namespace

Json SettingsSchemaJson() {
  Json groups = Json::array();
  for (const SettingGroup group : kSettingGroups) {
    groups.push_back({{"group", std::string(SettingGroupKey(group))},
                      {"title", std::string(SettingGroupTitle(group))},
                      {"page", PageOf(group)},
                      {"fields", GroupFields(group)}});
  }
  // This version belongs to the schema's own format and does not follow kSettingsVersion.
  return {{"format", "kestro-settings-schema"}, {"version", 1}, {"groups", groups}};
}

}  // namespace kestro
