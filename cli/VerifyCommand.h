#pragma once
// kestro verify: a download folder checked against the records its downloads left.
//   kestro verify DIR [--json]
// One line per problem (missing, changed, a partial copy left behind, a damaged record), then
// a summary. Exit 0 when every listed file holds, 3 when one is missing or changed or a record
// cannot be read (or DIR holds none), 2 on bad arguments. No connection is made.

#include <CLI/CLI.hpp>

#include "cli/Command.h"

namespace kestro::cli {

Command AddVerifyCommand(CLI::App& app);

}  // namespace kestro::cli
