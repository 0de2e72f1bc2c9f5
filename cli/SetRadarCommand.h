#pragma once
// kestro set radar SETTING VALUE: sends one of the Radar page's six settings ("WrR", "WrT",
// "WrH", "WrS", "WrD", "WrV") with the VALUE the page's list would send (RadarValue.h).
// Prints nothing when the sign accepted it (exit 0). A VALUE the lists cannot send is refused
// before anything is sent (exit 2); a failed request, or a reply whose status byte is not 0
// (the sign did not carry the setting out), prints the error (Report.h), exit 1.

#include "cli/Command.h"
#include "cli/Connection.h"

namespace kestro::cli {

// set: the "set" subcommand, which gathers the commands that send one setting.
Command AddSetRadarCommand(CLI::App& set, const ConnectionOptions& connection);

}  // namespace kestro::cli
