#pragma once
// kestro set cut-speed N and kestro set limit-mode MODE: the two settings the Advanced Setup
// page sends with its enabled "Setting" buttons ("WAC", "WAL"), with the values its lists
// offer (AdvancedValue.h). Prints nothing when the sign accepted (exit 0); a VALUE the lists
// cannot send is refused before anything is sent (exit 2); a failed or refused request prints
// the error, exit 1. Distance and record mode stay disabled on the page: send them with raw.

#include "cli/Command.h"
#include "cli/Connection.h"

namespace kestro::cli {

// set: the "set" subcommand.
Command AddSetCutSpeedCommand(CLI::App& set, const ConnectionOptions& connection);
Command AddSetLimitModeCommand(CLI::App& set, const ConnectionOptions& connection);

}  // namespace kestro::cli
