#pragma once
// The Base page's four settings, each answered by its status alone: the display schedule
// ("WBS"), the days of the week ("WBD"), the brightness ("WBB") and the main output ("WBM").
// Values in, the request out; the lists' ranges for whoever offers values.

#include <array>
#include <cstdint>

#include "config/ListLimits.h"
#include "config/TimeSection.h"
#include "config/WorkBlock.h"
#include "sign/SignRequest.h"

namespace kestro {

// The level "WBB" sends with automatic brightness, whatever the level list shows.
inline constexpr std::uint8_t kAutoBrightnessLevel = 70;

// One schedule row as "WBS" sends it. A row that is off travels as 7 zero bytes whatever its
// other values; the "Other" row sends only its limit speed (its times travel as 0).
struct ScheduleRow {
  bool on = false;
  SectionTime start;
  SectionTime end;
  std::uint8_t limitSpeed = 0;
};
using Schedule = std::array<ScheduleRow, WorkBlock::kSections>;  // Item1..Item4, Other

// "WBS", 44 bytes: five 7-byte records (on, start hour, start minute, end hour, end minute,
// limit speed, 0x00), Item1 to Item4 then Other.
SignRequest ScheduleRequest(const Schedule& schedule);

// The row as the sign keeps it, for sending a stored row back unchanged.
ScheduleRow ScheduleRowOf(const TimeSection& section);

// "WBD", 17 bytes: 0x00, then Monday to Sunday as 1 (on) or 0.
using WeekDays = std::array<bool, WorkBlock::kDays>;  // Monday first
SignRequest DaysRequest(const WeekDays& days);

// "WBB", 11 bytes: mode 2 and level 70 when automatic, otherwise mode 1 and fixedLevel.
SignRequest BrightnessRequest(bool automatic, std::uint8_t fixedLevel);

// The main output as "WBM" sends it: green first, the block keeps red first.
struct MainOutput {
  std::uint8_t greenMode = 0;
  std::uint8_t greenTime = 0;  // tenths of a second
  std::uint8_t redMode = 0;
  std::uint8_t redTime = 0;
  std::uint8_t thirdTime = 0;
};
// "WBM", 15 bytes: green mode, green time, red mode, red time, 0x00, third time.
SignRequest OutputsRequest(const MainOutput& output);

// The main output as the sign keeps it in its work block.
MainOutput MainOutputOf(const WorkBlock& block);

}  // namespace kestro
