#pragma once
// kestro read [--json]: reads the sign's three configuration blocks ("RF", "RW", "RR") and
// prints them field by field (BlockText.h) or as one JSON object (sign/BlockJson.h). The blocks
// that arrived before a failure are printed, then the failure (Report.h); exit 1.

#include "cli/Command.h"
#include "cli/Connection.h"

namespace kestro::cli {

Command AddReadCommand(CLI::App& app, const ConnectionOptions& connection);

}  // namespace kestro::cli
