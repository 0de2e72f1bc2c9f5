/*
 * Adds "clock read" and "clock set" and runs them over the connection. Reading prints the time the
 * sign gave, or says why there is none; setting turns the text into a time first and then sends
 * one request. The commands refer to the caller's connection options, which must therefore outlive
 * them.
 */
#include "cli/ClockCommand.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/LinkFailure.h"
#include "cli/OnSign.h"
#include "fleet/ExitCodes.h"
#include "sign/ClockCommands.h"

namespace kestro::cli {
namespace {

struct ClockArguments {
  bool json = false;
  // The default is the word itself, so leaving WHEN out takes the same path through ClockFromText
  // as typing now.
  std::string when = "now";
};

// The clock as read: its text or JSON; an invalid date is a failure.
int PrintClock(const ClockReadOutcome& outcome, bool json) {
  // No time means the exchange failed, and result says how. A time that was received can still be
  // invalid, which is handled further down.
  if (!outcome.time) {
    PrintLinkFailure(outcome.result);
    return kExitLinkFailure;
  }
  const ClockTime& time = *outcome.time;
  const bool valid = IsCalendarTime(time);
  // JSON is printed for an invalid date too, and the exit status still reports the failure.
  // Without --json nothing goes to standard output in that case.
  if (json) {
    std::cout << ClockReadJson(outcome).dump(2) << "\n";
  } else if (valid) {
    std::cout << ClockTimeText(time) << "\n";
  }
  if (!valid) {
    // Puts the JSON out ahead of the error line when both streams go to one terminal.
    std::cout.flush();
    std::cerr << "kestro: the sign reported an invalid date: " << ClockTimeText(time) << "\n";
    return kExitLinkFailure;
  }
  return kExitOk;
}

int RunRead(const ClockArguments& args, const ConnectionOptions& connection) {
  return RunOnSign(connection, [&](RequestSender& sender) {
    return PrintClock(ReadSignClock(sender), args.json);
  });
}

int RunSet(const ClockArguments& args, const ConnectionOptions& connection) {
  const auto time = ClockFromText(args.when);
  if (!time) {
    std::cerr << "kestro: clock set: '" << args.when
              << "' is not now or a date and time YYYY-MM-DDTHH:MM:SS from 1900 to 9999\n";
    return kExitUsage;
  }
  return SendSettingOnSign(connection, ClockSetRequest(*time));
}

}  // namespace

std::vector<Command> AddClockCommands(CLI::App& app, const ConnectionOptions& connection) {
  auto args = std::make_shared<ClockArguments>();
  CLI::App* clock = app.add_subcommand("clock", "read or set the sign's clock");
  clock->require_subcommand(1);
  CLI::App* read = clock->add_subcommand(
      "read", "print the sign's clock as YYYY-MM-DDTHH:MM:SS (three attempts, as the page makes)");
  read->add_flag("--json", args->json,
                 "print one JSON object: year, month, day, hour, minute, second, text, valid");
  CLI::App* set = clock->add_subcommand("set", "set the sign's clock");
  set->add_option("WHEN", args->when,
                  "now (this computer's local time; the default) or YYYY-MM-DDTHH:MM:SS");
  // Each subcommand has its own entry, so the caller can tell which to run from its parser. Both
  // callbacks share args and keep it alive.
  return {Command{read, [args, &connection] { return RunRead(*args, connection); }},
          Command{set, [args, &connection] { return RunSet(*args, connection); }}};
}

}  // namespace kestro::cli
