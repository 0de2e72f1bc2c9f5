#pragma once
// kestro serve: the sign's operations as a JSON API and a page, on this machine's loopback by
// default (serve/). Prints one line with the address and a fresh token; Ctrl-C cancels what runs
// (a download as its Cancel does) and ends with exit 0.

#include "cli/Command.h"

namespace kestro::cli {

Command AddServeCommand(CLI::App& app);

}  // namespace kestro::cli
