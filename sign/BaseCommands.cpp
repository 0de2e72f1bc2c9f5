/*
 * Turns the Base page's values into request payloads, and reads stored sections and outputs back
 * into the same value types so they can be sent again. Values are neither range-checked nor sent
 * here.
 */
#include "sign/BaseCommands.h"

#include "link/CommandPayload.h"

namespace kestro {
namespace {

constexpr std::size_t kScheduleRecordSize = 7;

}  // namespace

SignRequest ScheduleRequest(const Schedule& schedule) {
  std::array<std::uint8_t, kScheduleRecordSize * WorkBlock::kSections> data{};
  for (std::size_t row = 0; row < schedule.size(); ++row) {
    const ScheduleRow& values = schedule[row];
    // The array starts zeroed, so skipping a row leaves its seven bytes 0.
    if (!values.on) continue;
    std::uint8_t* record = data.data() + row * kScheduleRecordSize;
    record[0] = 1;
    if (row != WorkBlock::kOtherSection) {
      record[1] = values.start.hour;
      record[2] = values.start.minute;
      record[3] = values.end.hour;
      record[4] = values.end.minute;
    }
    // Byte 6 of the record is not written and stays 0. Row 1 starts at offset 7, so its limit
    // speed lands in data[12].
    record[5] = values.limitSpeed;
  }
  return {MakeCommandPayload("WBS", data), 3};
}

ScheduleRow ScheduleRowOf(const TimeSection& section) {
  return {section.IsOn(),
          {section.startHour(), section.startMinute()},
          {section.endHour(), section.endMinute()},
          section.limitSpeed()};
}

SignRequest DaysRequest(const WeekDays& days) {
  std::array<std::uint8_t, 1 + WorkBlock::kDays> data{};
  // data[0] stays 0, so Monday is data[1] and Sunday data[7].
  for (std::size_t day = 0; day < days.size(); ++day) data[1 + day] = days[day] ? 1 : 0;
  return {MakeCommandPayload("WBD", data), 3};
}

SignRequest BrightnessRequest(bool automatic, std::uint8_t fixedLevel) {
  const std::uint8_t data[] = {static_cast<std::uint8_t>(automatic ? 2 : 1),
                               automatic ? kAutoBrightnessLevel : fixedLevel};
  return {MakeCommandPayload("WBB", data), 3};
}

SignRequest OutputsRequest(const MainOutput& output) {
  const std::uint8_t data[] = {
      output.greenMode, output.greenTime, output.redMode, output.redTime, 0x00, output.thirdTime};
  return {MakeCommandPayload("WBM", data), 3};
}

// Filled by position: all five fields are bytes, so swapping green and red here would still
// compile.
MainOutput MainOutputOf(const WorkBlock& block) {
  return {block.greenMode(), block.greenTime(), block.redMode(), block.redTime(),
          block.thirdTime()};
}

}  // namespace kestro
