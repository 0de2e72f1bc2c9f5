/*
 * Copies the values of the two blocks into one SignSettings without checking them, so a number
 * outside the documented choices passes through unchanged. Only the days and each row's on flag
 * are reduced to true or false.
 */
#include "config/SignSettings.h"

namespace kestro {

SignSettings SettingsOf(const WorkBlock& work, const RadarBlock& radar) {
  SignSettings settings;
  for (int row = 0; row < WorkBlock::kSections; ++row) {
    const TimeSection section = work.sections(row);
    // An off row keeps the times and the limit its bytes hold, and an end hour of 24 stays 24:
    // nothing is zeroed here.
    settings.schedule[static_cast<std::size_t>(row)] = {
        section.IsOn(),
        {section.startHour(), section.startMinute()},
        {section.endHour(), section.endMinute()},
        section.limitSpeed()};
  }
  for (int day = 0; day < WorkBlock::kDays; ++day) {
    settings.days[static_cast<std::size_t>(day)] = work.IsDayOn(day);
  }
  settings.brightnessMode = work.brightnessMode();
  settings.brightnessLevel = work.brightnessLevel();
  settings.greenMode = work.greenMode();
  settings.greenTime = work.greenTime();
  settings.redMode = work.redMode();
  settings.redTime = work.redTime();
  settings.thirdTime = work.thirdTime();
  settings.range = radar.range();
  settings.cosHorizontal = radar.cosHorizontal();
  settings.speedUnit = radar.speedUnit();
  settings.cosVertical = radar.cosVertical();
  settings.cutSpeed = work.cutSpeed();
  settings.limitMode = work.limitMode();
  return settings;
}

}  // namespace kestro
