/*
 * Flattens a SignSettings into a list of key, group and text, so that showing and comparing
 * settings need no knowledge of the structure behind them. SettingEntries fills one Table through
 * the helpers and then takes the list out of it. Values that have no effect in the current mode
 * still get their key, with an empty text, so the list has the same shape for different settings.
 */
#include "config/SettingEntries.h"

#include <cstdio>

#include "config/ListText.h"
#include "config/ValueNames.h"

namespace kestro {
namespace {

std::string NameText(NamedField field, int value) {
  if (const auto name = ValueNameOf(field, value)) return std::string(*name);
  return std::to_string(value);
}

std::string OnText(bool on) {
  return on ? "on" : "off";
}

class Table {
 public:
  void Add(std::string key, SettingGroup group, std::string text) {
    entries_.push_back({std::move(key), group, std::move(text)});
  }
  // Moves the list out, so this must be the last call on a table.
  std::vector<SettingEntry> Take() { return std::move(entries_); }

 private:
  std::vector<SettingEntry> entries_;
};

void AddSchedule(Table& table, const SignSettings& settings) {
  for (int row = 0; row < WorkBlock::kSections; ++row) {
    const ScheduleSetting& values = settings.schedule[static_cast<std::size_t>(row)];
    const std::string key = "schedule." + std::string(TimeSectionName(row)) + ".";
    table.Add(key + "on", SettingGroup::Schedule, OnText(values.on));
    // This row gets no start or end entry at all, rather than empty ones. The test depends on the
    // row number and not on its values, which keeps the keys the same for any settings.
    if (row != WorkBlock::kOtherSection) {
      table.Add(key + "start", SettingGroup::Schedule,
                values.on ? SettingTimeText(values.start) : "");
      table.Add(key + "end", SettingGroup::Schedule, values.on ? SettingTimeText(values.end) : "");
    }
    table.Add(key + "limitSpeed", SettingGroup::Schedule,
              values.on ? std::to_string(values.limitSpeed) : "");
  }
}

void AddBase(Table& table, const SignSettings& s) {
  for (int day = 0; day < WorkBlock::kDays; ++day) {
    table.Add("days." + std::string(SettingDayKey(day)), SettingGroup::Days,
              OnText(s.days[static_cast<std::size_t>(day)]));
  }
  table.Add("brightness.mode", SettingGroup::Brightness,
            NameText(NamedField::BrightnessMode, s.brightnessMode));
  // In automatic mode a leftover level is hidden, so two signs that differ only in it read alike.
  table.Add("brightness.level", SettingGroup::Brightness,
            s.brightnessMode == kBrightnessAuto ? "" : std::to_string(s.brightnessLevel));
  const SettingGroup output = SettingGroup::MainOutput;
  table.Add("mainOutput.greenMode", output, NameText(NamedField::GreenMode, s.greenMode));
  table.Add("mainOutput.greenTime", output, OutputTimeText(s.greenTime));
  table.Add("mainOutput.redMode", output, NameText(NamedField::RedMode, s.redMode));
  table.Add("mainOutput.redTime", output, OutputTimeText(s.redTime));
  table.Add("mainOutput.thirdTime", output, OutputTimeText(s.thirdTime));
}

}  // namespace

std::string SettingTimeText(const SectionTime& time) {
  // Tested before the minute is looked at: 24:00 and 24:30 both give "23:59:59".
  if (time.hour == TimeSection::kEndOfDayHour) return "23:59:59";
  // Two-digit values need nine bytes with the terminator; snprintf cuts off anything longer than
  // the buffer.
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u:00", static_cast<unsigned>(time.hour),
                static_cast<unsigned>(time.minute));
  return text;
}

std::string_view SettingDayKey(int day) {
  static constexpr std::string_view kDays[WorkBlock::kDays] = {
      "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
  // The index is not checked: day must be from 0 (Monday) to 6 (Sunday).
  return kDays[day];
}

// CompareSettings pairs two of these lists by position, so which keys appear, and in what order,
// must never depend on the values in s. A setting that does not apply needs an empty text, not a
// missing entry.
std::vector<SettingEntry> SettingEntries(const SignSettings& s) {
  Table table;
  AddSchedule(table, s);
  AddBase(table, s);
  table.Add("radar.range", SettingGroup::Range, std::to_string(s.range));
  table.Add("radar.cosHorizontal", SettingGroup::CosHorizontal, std::to_string(s.cosHorizontal));
  table.Add("radar.speedUnit", SettingGroup::SpeedUnit,
            NameText(NamedField::SpeedUnit, s.speedUnit));
  table.Add("radar.cosVertical", SettingGroup::CosVertical, std::to_string(s.cosVertical));
  table.Add("cutSpeed", SettingGroup::CutSpeed, std::to_string(s.cutSpeed));
  table.Add("limitMode", SettingGroup::LimitMode, NameText(NamedField::LimitMode, s.limitMode));
  return table.Take();
}

}  // namespace kestro
