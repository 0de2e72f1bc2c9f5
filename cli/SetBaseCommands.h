#pragma once
// kestro's Base page settings, each one request as the page's "Setting" button sends it:
//   set schedule ROW=TIMES ...   "WBS"  (rows not named keep what the sign holds: "RW" first)
//   set days DAY,DAY,...        "WBD"  (the days named are on, the others off)
//   set brightness fixed LEVEL | auto   "WBB"
//   set output PART=VALUE ...   "WBM"  (parts not named keep what the sign holds: "RW" first)
// The arguments are those of BaseValue.h; anything the page's lists cannot send is refused
// before a connection is made (exit 2). Prints nothing when the sign accepted (exit 0); a failed
// request or a nonzero status byte prints the error, exit 1.

#include <vector>

#include "cli/Command.h"
#include "cli/Connection.h"

namespace kestro::cli {

// set: the "set" subcommand.
std::vector<Command> AddSetBaseCommands(CLI::App& set, const ConnectionOptions& connection);

}  // namespace kestro::cli
