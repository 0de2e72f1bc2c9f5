#pragma once
// kestro fleet INVENTORY [--jobs N] [--timeout S] [--only NAME,...] [--json] COMMAND ...
// The same command on many signs at once, one result per sign (fleet/SignPool.h, FleetTasks.h,
// FleetOutput.h). COMMAND: read | download --out DIR [--keep-on-sign] | clock set now.
// Exit 0 when every sign succeeded, 1 when any failed, 2 for bad arguments or a bad inventory
// (every bad line named, nothing sent to any sign). Ctrl-C cancels the running signs between
// steps, as a download's Cancel does; the table still prints.

#include "cli/Command.h"
#include "cli/Connection.h"

namespace kestro::cli {

Command AddFleetCommand(CLI::App& app, const ConnectionOptions& connection);

}  // namespace kestro::cli
