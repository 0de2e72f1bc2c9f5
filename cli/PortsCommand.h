#pragma once
// kestro ports: the serial port list of the Communication page, from a terminal.
//   kestro ports [--json]
// One line per device: its path, then what is known of it, then its /dev/serial/by-id name.
// An empty list is no failure: "no serial device found" on standard error, exit 0.

#include <CLI/CLI.hpp>
#include <ostream>
#include <vector>

#include "cli/Command.h"
#include "link/SerialPortEntry.h"

namespace kestro::cli {

Command AddPortsCommand(CLI::App& app);

// The list as text (aligned columns) or as a JSON array; the empty list's remark goes to err.
void WritePortList(const std::vector<SerialPortEntry>& ports, bool json, std::ostream& out,
                   std::ostream& err);

}  // namespace kestro::cli
