#pragma once
// kestro bluetooth: what "Find Local" and "Search Kestro" would list, from a terminal.
//   kestro bluetooth radios [--json]
//   kestro bluetooth devices [--radio ADDRESS] [--scan SECONDS] [--json]

#include <CLI/CLI.hpp>

#include "cli/Command.h"

namespace kestro::cli {

Command AddBluetoothCommand(CLI::App& app);

}  // namespace kestro::cli
