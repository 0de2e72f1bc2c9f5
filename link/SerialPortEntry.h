#pragma once
// The serial port list as the Communication page and `kestro ports` show it: each device with
// what the system knows of it, and the pseudo-terminals of running simulators. The path is what
// is opened and what the settings file keeps; the rest is only shown.

#include <optional>
#include <string>
#include <vector>

#include "link/SerialPortList.h"
#include "link/UsbSerialInfo.h"

namespace kestro {

struct SerialPortEntry {
  std::string path;         // "/dev/ttyUSB0"
  std::string description;  // "FTDI FT232R USB UART (USB 0403:6001)"; empty when nothing is known
  std::string byId;         // its /dev/serial/by-id link, empty when it has none
  std::optional<UsbSerialInfo> usb;
  bool simulated = false;  // a kestro-sim pseudo-terminal
};

// The machine's devices (ListSerialPorts, in its order), each described, then the simulators'
// pseudo-terminals announced in folders.announcements, by process id.
std::vector<SerialPortEntry> DescribeSerialPorts(const SerialPortFolders& folders = {});

// How one entry reads in a list: "/dev/ttyUSB0 — FTDI FT232R USB UART (USB 0403:6001)", or the
// path alone when nothing is known of it.
std::string SerialPortLabel(const SerialPortEntry& entry);

}  // namespace kestro
