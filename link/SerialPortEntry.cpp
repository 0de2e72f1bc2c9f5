/*
 * Builds the list in two passes: the machine's devices in the order ListSerialPorts gives, then
 * the announced simulator terminals. The by-id links are read once beforehand into a map keyed by
 * resolved device path, and each device is looked up there by its own resolved path. Details that
 * cannot be read leave a field empty; they do not drop the port.
 */
#include "link/SerialPortEntry.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

namespace kestro {
namespace {

namespace fs = std::filesystem;

// The kernel's numbers for the UARTs of ttyS ports (its "type" attribute) that a PC has.
std::string UartName(int type) {
  static const std::map<int, std::string> kNames{{1, "8250"},   {2, "16450"},  {3, "16550"},
                                                 {4, "16550A"}, {6, "16650"},  {7, "16650V2"},
                                                 {8, "16750"},  {10, "16C950"}};
  const auto found = kNames.find(type);
  return found == kNames.end() ? std::string() : found->second;
}

std::string DescribeUart(const SerialPortFolders& folders, const std::string& name) {
  std::ifstream in(fs::path(folders.ttyClass) / name / "type");
  int type = 0;
  // A missing or unreadable type, like type 0, leaves the description empty. A number outside the
  // table still counts as a UART: type 4 gives "serial port (16550A UART)", type 5 plain "serial
  // port".
  if (!(in >> type) || type == 0) return {};
  const std::string uart = UartName(type);
  return uart.empty() ? "serial port" : "serial port (" + uart + " UART)";
}

// Each /dev/serial/by-id link by the device it leads to.
std::map<std::string, std::string> ByIdLinks(const SerialPortFolders& folders) {
  std::map<std::string, std::string> links;
  std::error_code ec;
  const fs::path folder = fs::path(folders.devices) / "serial" / "by-id";
  std::vector<fs::path> names;
  // Without the folder ec is set at once, and the map stays empty.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    names.push_back(it->path());
  }
  std::sort(names.begin(), names.end());  // the first name wins, whatever the folder's order
  for (const fs::path& name : names) {
    const fs::path target = fs::canonical(name, ec);
    // emplace keeps an existing key, so of two links to one device the first in sorted order
    // stays. A dangling link does not resolve and is skipped.
    if (!ec) links.emplace(target.string(), name.string());
  }
  return links;
}

SerialPortEntry DescribeDevice(const SerialPortFolders& folders, const std::string& path,
                               const std::map<std::string, std::string>& byId) {
  SerialPortEntry entry;
  entry.path = path;
  const std::string name = fs::path(path).filename().string();
  std::error_code ec;
  if (const auto link = byId.find(fs::canonical(path, ec).string()); !ec && link != byId.end()) {
    entry.byId = link->second;
  }
  entry.usb = ReadUsbSerialInfo(folders.ttyClass, name, folders.udevData);
  // USB data wins over the name; a ttyACM device without it keeps an empty description.
  if (entry.usb) {
    entry.description = DescribeUsb(*entry.usb);
  } else if (name.starts_with("ttyS")) {
    entry.description = DescribeUart(folders, name);
  } else if (name.starts_with("rfcomm")) {
    entry.description = "Bluetooth serial link";
  }
  return entry;
}

}  // namespace

std::vector<SerialPortEntry> DescribeSerialPorts(const SerialPortFolders& folders) {
  std::vector<SerialPortEntry> entries;
  const auto byId = ByIdLinks(folders);
  for (const std::string& path : ListSerialPorts(folders)) {
    entries.push_back(DescribeDevice(folders, path, byId));
  }
  for (const AnnouncedPty& pty : ListAnnouncedPtys(folders.announcements)) {
    SerialPortEntry entry;
    entry.path = pty.device;
    entry.description = "simulated sign (kestro-sim, pid " + std::to_string(pty.pid) + ")";
    entry.simulated = true;
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace kestro
