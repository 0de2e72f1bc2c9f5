#pragma once
// What to tell a user the system refused a serial device: who the device's mode lets open it,
// and what would let this user in. A group is offered only when the group may read and write
// (and never root's); a device only its owner may open takes a udev rule that hands it to a
// group; a pseudo-terminal belongs to the user who made it.

#include <sys/types.h>

#include <optional>
#include <string>

namespace kestro {

struct DeviceAccess {
  std::string path;        // as the user named it
  std::string kernelName;  // the device's own name, "ttyUSB0", for a udev rule
  unsigned mode = 0;       // permission bits, 0660
  std::string owner;       // user name (the number when it has none)
  std::string group;       // group name (the number when it has none)
  bool pseudoTerminal = false;
};

// A Unix98 pseudo-terminal's terminal side (/dev/pts/N), by its device number.
bool IsPseudoTerminalDevice(dev_t device);

// The device's owner, group and mode; nothing when it cannot be looked at.
std::optional<DeviceAccess> DeviceAccessOf(const std::string& path);

// One clause, for after the system's reason ("Permission denied; ...").
std::string SerialPermissionAdvice(const DeviceAccess& access);

}  // namespace kestro
