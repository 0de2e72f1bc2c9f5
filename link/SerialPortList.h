#pragma once
// The machine's serial devices, as the serial port list of the Communication page shows them:
// /dev/ttyS*, ttyUSB*, ttyACM* and rfcomm* (a name, then digits only). A ttyS device whose
// kernel reports no UART behind it (sysfs "type" 0, a port that is merely reserved) is left
// out. Each entry is the device path that is opened ("/dev/ttyUSB0").

#include <string>
#include <vector>

#include "link/SimPtyAnnouncement.h"

namespace kestro {

struct SerialPortFolders {
  std::string devices = "/dev";
  std::string ttyClass = "/sys/class/tty";     // <name>/type tells whether a ttyS has a UART
  std::string announcements = SimPtyFolder();  // where simulators announce their terminals
  std::string udevData = "/run/udev/data";     // udev's records: names from its hardware database
};

// The devices in a stable order: by kind (ttyS, ttyUSB, ttyACM, rfcomm), then by number
// (ttyUSB2 before ttyUSB10). Empty when the folder cannot be read.
std::vector<std::string> ListSerialPorts(const SerialPortFolders& folders = {});

}  // namespace kestro
