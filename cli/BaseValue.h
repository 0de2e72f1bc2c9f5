#pragma once
// The arguments of kestro's Base page commands as the values the page's controls would send,
// limited to what its lists offer. Each parser gives nothing, with error set to one line naming
// what is allowed, for anything else.
//
//   set schedule ROW=TIMES ...  ROW: 1..4 (or item1..item4), other
//                               TIMES for 1..4: off | HH:MM[:SS]-HH:MM[:SS]@SPEED, where 24:00 and
//                               23:59:59 are the end of the day; for other: off | SPEED;
//                               SPEED 10..199
//   set days DAY,DAY,...        mon..sun (or monday..sunday), all, none
//   set brightness fixed LEVEL  LEVEL 10..100; or: set brightness auto
//   set output PART=VALUE ...   green=MODE:TIME, red=MODE:TIME, third=TIME; MODE static, flash
//                               (or 1, 2); TIME 0.4..4.9 seconds ("1.5", "1.5s")
// Names in any case.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sign/BaseCommands.h"

namespace kestro::cli {

// One entry per row (Item1..Item4, Other); rows not named stay empty.
using ScheduleArguments = std::array<std::optional<ScheduleRow>, WorkBlock::kSections>;
std::optional<ScheduleArguments> ScheduleFromText(const std::vector<std::string>& rows,
                                                  std::string& error);

std::optional<WeekDays> DaysFromText(std::string_view days, std::string& error);

struct BrightnessArguments {
  bool automatic = false;
  std::uint8_t level = 0;
};
std::optional<BrightnessArguments> BrightnessFromText(const std::vector<std::string>& words,
                                                      std::string& error);

// The parts named; the others stay empty.
struct OutputArguments {
  std::optional<std::uint8_t> greenMode, greenTime, redMode, redTime, thirdTime;
};
std::optional<OutputArguments> OutputFromText(const std::vector<std::string>& parts,
                                              std::string& error);

}  // namespace kestro::cli
