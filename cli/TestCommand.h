#pragma once
// kestro test display and kestro test photo [--json]: the Advanced Setup page's two tests.
//   display   "OTD": the sign tests its display panel; prints nothing when it accepted.
//   photo     "OTP": prints the photo sensor's reading, a number 0..65535 ("300"); with --json
//             {"photoSensor": 300}.
// A failed or refused request prints the error (with --json also {"error": {...}} on standard
// output), exit 1; a connection that cannot be opened, exit 2.

#include "cli/Command.h"
#include "cli/Connection.h"

namespace kestro::cli {

Command AddTestCommand(CLI::App& app, const ConnectionOptions& connection);

}  // namespace kestro::cli
