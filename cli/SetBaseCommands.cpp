/*
 * Adds the "set" subcommands for schedule, days, brightness and output. Each shares the same
 * shape: Add collects the words, a Run function turns them into a value or refuses them, and then
 * one setting request goes out. Schedule and output are sent whole, so when the words leave parts
 * out, their Run functions first read the sign's work block over the same connection and fill the
 * gaps from it.
 */
#include "cli/SetBaseCommands.h"

#include <iostream>
#include <memory>
#include <string>

#include "cli/BaseValue.h"
#include "cli/OnSign.h"
#include "cli/SettingSend.h"
#include "fleet/ExitCodes.h"

namespace kestro::cli {
namespace {

struct Words {
  std::vector<std::string> words;
};

// Gives the exit code as well as printing, so that a Run function can return the refusal in one
// statement.
int Refuse(const char* command, const std::string& error) {
  std::cerr << "kestro: set " << command << ": " << error << "\n";
  return kExitUsage;
}

// The words are read before RunOnSign, so a mistake in them costs no connection. Inside it the
// four numbered rows and "other" are put together into one request.
int RunSchedule(const Words& args, const ConnectionOptions& connection) {
  std::string error;
  const auto rows = ScheduleFromText(args.words, error);
  if (!rows) return Refuse("schedule", error);
  return RunOnSign(connection, [&](RequestSender& sender) {
    Schedule schedule{};
    std::optional<WorkBlock> stored;
    for (std::size_t r = 0; r < schedule.size(); ++r) {
      // A row that was named wins over what the sign holds. With "1=08:00-24:00@30" alone, row 0
      // comes from the words and the others from the sign.
      if ((*rows)[r]) {
        schedule[r] = *(*rows)[r];
        continue;
      }
      // The block is read at the first row not named and kept for the later ones, so there is at
      // most one read, and none when every row is named. If it fails nothing is sent, as the
      // missing rows would otherwise go out as made-up values.
      if (!stored && !(stored = ReadWorkBlockOrSay(sender))) return kExitLinkFailure;
      schedule[r] = ScheduleRowOf(stored->sections(static_cast<int>(r)));
    }
    return SendSettingAndSay(sender, ScheduleRequest(schedule));
  });
}

int RunDays(const Words& args, const ConnectionOptions& connection) {
  std::string error;
  const auto days = DaysFromText(args.words.empty() ? "" : args.words[0], error);
  if (!days) return Refuse("days", error);
  return SendSettingOnSign(connection, DaysRequest(*days));
}

int RunBrightness(const Words& args, const ConnectionOptions& connection) {
  std::string error;
  const auto brightness = BrightnessFromText(args.words, error);
  if (!brightness) return Refuse("brightness", error);
  return SendSettingOnSign(connection, BrightnessRequest(brightness->automatic, brightness->level));
}

int RunOutput(const Words& args, const ConnectionOptions& connection) {
  std::string error;
  const auto parts = OutputFromText(args.words, error);
  if (!parts) return Refuse("output", error);
  return RunOnSign(connection, [&](RequestSender& sender) {
    MainOutput output;
    // With both modes and the third time given there is nothing to keep, so the read is skipped.
    // The two times are not tested: in green=MODE:TIME the time comes along with the mode.
    const bool whole = parts->greenMode && parts->redMode && parts->thirdTime;
    if (!whole) {
      const auto stored = ReadWorkBlockOrSay(sender);
      if (!stored) return kExitLinkFailure;
      output = MainOutputOf(*stored);
    }
    // A part that was given replaces the stored one. With "third=1.5" alone, both modes and their
    // times go back to the sign as they were read.
    output.greenMode = parts->greenMode.value_or(output.greenMode);
    output.greenTime = parts->greenTime.value_or(output.greenTime);
    output.redMode = parts->redMode.value_or(output.redMode);
    output.redTime = parts->redTime.value_or(output.redTime);
    output.thirdTime = parts->thirdTime.value_or(output.thirdTime);
    return SendSettingAndSay(sender, OutputsRequest(output));
  });
}

// Run is one of the functions above, called with the words and the connection. The words are
// shared with the lambda because parsing fills them later; connection is held by reference and
// must outlive the Command.
template <typename Run>
Command Add(CLI::App& set, const char* name, const char* about, const char* words,
            const char* footer, const ConnectionOptions& connection, Run run) {
  auto args = std::make_shared<Words>();
  CLI::App* command = set.add_subcommand(name, about);
  // At least one word is required and there is no upper limit, so several ROW=TIMES or PART=VALUE
  // words can follow the name.
  command->add_option(words, args->words)->required()->expected(1, -1);
  command->footer(footer);
  return Command{command, [args, &connection, run] { return run(*args, connection); }};
}

}  // namespace

std::vector<Command> AddSetBaseCommands(CLI::App& set, const ConnectionOptions& connection) {
  return {
      Add(set, "schedule", "send the display schedule, as the Base page's Time Section does",
          "ROW=TIMES",
          "ROW=TIMES:\n"
          "  1..4 (or item1..item4)   off | START-END@SPEED   e.g. 1=08:00-24:00@30\n"
          "  other                    off | SPEED             e.g. other=120\n"
          "START, END: HH:MM or HH:MM:SS; 24:00 or 23:59:59 is the end of the day (sent as "
          "24:00);\n"
          "seconds are not sent. SPEED: 10..199. Rows not named keep what the sign holds.",
          connection, RunSchedule),
      Add(set, "days", "send the days of the week the sign works on", "DAYS",
          "DAYS: the days that are on, e.g. mon,tue,sun (or monday,...), or all, or none.\n"
          "Every day not named is sent as off.",
          connection, RunDays),
      Add(set, "brightness", "send the brightness mode", "MODE",
          "MODE: fixed LEVEL (LEVEL 10..100), or auto (sent with level 70, as the page does).",
          connection, RunBrightness),
      Add(set, "output", "send the main output's modes and times", "PART=VALUE",
          "PART=VALUE: green=MODE:TIME  red=MODE:TIME  third=TIME\n"
          "  MODE static or flash (or 1, 2); TIME 0.4..4.9 seconds, e.g. green=flash:1.5\n"
          "Parts not named keep what the sign holds.",
          connection, RunOutput),
  };
}

}  // namespace kestro::cli
