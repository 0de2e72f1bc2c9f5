#pragma once
// kestro clock: the sign's clock, as the Base page's "Times" group reads and sets it.
//   clock read [--json]   "RBT", with the page's three attempts of its own; prints
//                         2024-03-15T14:05:09 (or one JSON object). A date no calendar holds
//                         is printed as sent and is a failure (exit 1).
//   clock set [WHEN]      "WBT"; WHEN is now (this computer's local time, the default) or
//                         YYYY-MM-DDTHH:MM:SS, a real date from 1900 to 9999. Anything else is
//                         refused before a connection is made (exit 2).

#include <optional>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/Connection.h"
#include "sign/ClockCommands.h"

namespace kestro::cli {

std::vector<Command> AddClockCommands(CLI::App& app, const ConnectionOptions& connection);

}  // namespace kestro::cli
