/*
 * Turns the described serial devices into aligned text or JSON. The subcommand only binds its flag
 * and returns an action; the listing happens when that action runs, and the streams are passed in,
 * so WritePortList itself is tied to no terminal.
 */
#include "cli/PortsCommand.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "cli/ColumnText.h"
#include "fleet/ExitCodes.h"
#include "link/SerialPortJson.h"

namespace kestro::cli {
namespace {

constexpr const char* kNoDevice = "no serial device found";
constexpr const char* kColumnGap = "  ";

}  // namespace

void WritePortList(const std::vector<SerialPortEntry>& ports, bool json, std::ostream& out,
                   std::ostream& err) {
  if (json) {
    out << SerialPortsJson(ports).dump(2) << "\n";
  } else {
    // A first pass finds the widest path and description, so the second can start each column at
    // the same place: with /dev/ttyS0 and /dev/ttyUSB0 the width is 12, and the next column starts
    // after two more blanks.
    std::size_t pathWidth = 0;
    std::size_t descriptionWidth = 0;
    for (const SerialPortEntry& port : ports) {
      pathWidth = std::max(pathWidth, port.path.size());
      descriptionWidth = std::max(descriptionWidth, port.description.size());
    }
    for (const SerialPortEntry& port : ports) {
      std::string line = Padded(port.path, pathWidth);
      // A by-id name needs the description column filled even when the description is empty, or it
      // would slide left; without one, the description ends the line and needs no padding.
      if (!port.description.empty() || !port.byId.empty()) {
        line += kColumnGap +
                (port.byId.empty() ? port.description : Padded(port.description, descriptionWidth));
      }
      if (!port.byId.empty()) line += kColumnGap + port.byId;
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out << line << "\n";
    }
  }
  // Kept off out, so that with --json standard output still holds nothing but the array.
  if (ports.empty()) err << kNoDevice << "\n";
}

Command AddPortsCommand(CLI::App& app) {
  auto json = std::make_shared<bool>(false);
  CLI::App* ports = app.add_subcommand(
      "ports", "list the serial devices, as the \"Rs232\" port list shows them (no connection)");
  ports->add_flag("--json", *json, "print a JSON array");
  ports->footer(
      "One line per device: PATH (what --serial takes), what is known of it (a USB adapter's\n"
      "names, numbers and serial number; a ttyS port's UART) and its /dev/serial/by-id name.\n"
      "A running kestro-sim --pty shows as a simulated sign. With no serial device:\n"
      "\"no serial device found\" on standard error, exit status 0.");
  return Command{ports, [json] {
                   WritePortList(DescribeSerialPorts(), *json, std::cout, std::cerr);
                   return kExitOk;
                 }};
}

}  // namespace kestro::cli
