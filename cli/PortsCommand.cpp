#include "cli/PortsCommand.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/ColumnText.h"
#include "cli/ExitCodes.h"

namespace kestro::cli {
namespace {

constexpr const char* kNoDevice = "no serial device found";
constexpr const char* kColumnGap = "  ";

nlohmann::ordered_json UsbJson(const std::optional<UsbSerialInfo>& usb) {
  if (!usb) return nullptr;
  const auto hex4 = [](std::uint16_t value) {
    char text[5];
    std::snprintf(text, sizeof text, "%04x", value);
    return std::string(text);
  };
  return {{"vendorId", hex4(usb->vendorId)},
          {"productId", hex4(usb->productId)},
          {"manufacturer", usb->manufacturer},
          {"product", usb->product},
          {"serial", usb->serial},
          {"vendorName", usb->vendorName},
          {"modelName", usb->modelName}};
}

}  // namespace

void WritePortList(const std::vector<SerialPortEntry>& ports, bool json, std::ostream& out,
                   std::ostream& err) {
  if (json) {
    auto list = nlohmann::ordered_json::array();
    for (const SerialPortEntry& port : ports) {
      list.push_back({{"path", port.path},
                      {"description", port.description},
                      {"byId", port.byId.empty() ? nlohmann::ordered_json()
                                                 : nlohmann::ordered_json(port.byId)},
                      {"simulated", port.simulated},
                      {"usb", UsbJson(port.usb)}});
    }
    out << list.dump(2) << "\n";
  } else {
    std::size_t pathWidth = 0;
    std::size_t descriptionWidth = 0;
    for (const SerialPortEntry& port : ports) {
      pathWidth = std::max(pathWidth, port.path.size());
      descriptionWidth = std::max(descriptionWidth, port.description.size());
    }
    for (const SerialPortEntry& port : ports) {
      std::string line = Padded(port.path, pathWidth);
      if (!port.description.empty() || !port.byId.empty()) {
        line += kColumnGap +
                (port.byId.empty() ? port.description : Padded(port.description, descriptionWidth));
      }
      if (!port.byId.empty()) line += kColumnGap + port.byId;
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out << line << "\n";
    }
  }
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
