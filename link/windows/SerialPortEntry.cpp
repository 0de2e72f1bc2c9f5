/*
 * Builds the list of serial ports with a description for each where one is known.
 * DescribeSerialPorts takes the port names from the registry, sorts them with PortOrder and looks
 * each one up in the map that FriendlyNames reads from device setup. The registry alone decides
 * which ports appear; device setup only adds text, so a port it does not know is still listed.
 */
#include "link/SerialPortEntry.h"

#include <windows.h>
// After windows.h:
#include <devguid.h>
#include <setupapi.h>

#include <algorithm>
#include <map>

#include "link/windows/WinText.h"

// The Windows port list: the names in the registry's SERIALCOMM map (every COM port a driver
// has made, present now), each with the friendly name Device Manager shows for it.

namespace kestro {
namespace {

std::vector<std::string> SerialCommPorts() {
  std::vector<std::string> ports;
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
      ERROR_SUCCESS) {
    return ports;
  }
  for (DWORD index = 0;; ++index) {
    wchar_t name[256];
    DWORD nameSize = 256;
    wchar_t value[256];
    // Counted in bytes, while nameSize counts characters. The call overwrites both with the sizes
    // it found, so they are set again on each turn.
    DWORD valueSize = sizeof value;
    DWORD type = 0;
    const LONG r = ::RegEnumValueW(key, index, name, &nameSize, nullptr, &type,
                                   reinterpret_cast<BYTE*>(value), &valueSize);
    if (r == ERROR_NO_MORE_ITEMS) break;
    // A value that cannot be read or is not text is skipped; the loop still moves on to the next
    // index.
    if (r != ERROR_SUCCESS || type != REG_SZ) continue;
    // The size may include the closing null: "COM7" can arrive as 10 bytes, 5 characters, and the
    // next line trims it to 4.
    std::wstring port(value, valueSize / sizeof(wchar_t));
    while (!port.empty() && port.back() == L'\0') port.pop_back();
    if (!port.empty()) ports.push_back(Utf8Of(port));
  }
  ::RegCloseKey(key);
  return ports;
}

// "USB Serial Port (COM7)" by "COM7", from the Ports class of device setup.
std::map<std::string, std::string> FriendlyNames() {
  std::map<std::string, std::string> names;
  const HDEVINFO devices =
      ::SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
  if (devices == INVALID_HANDLE_VALUE) return names;
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  for (DWORD index = 0; ::SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
    wchar_t friendly[256] = {};
    // The buffer starts zeroed and the call is told it is one character shorter, so the text ends
    // in a null even if the registry holds it without one.
    if (!::SetupDiGetDeviceRegistryPropertyW(devices, &device, SPDRP_FRIENDLYNAME, nullptr,
                                             reinterpret_cast<BYTE*>(friendly), sizeof friendly - 2,
                                             nullptr)) {
      continue;
    }
    const HKEY key =
        ::SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    // This call reports failure with INVALID_HANDLE_VALUE, not with null.
    if (key == INVALID_HANDLE_VALUE) continue;
    wchar_t port[64] = {};
    DWORD size = sizeof port - 2;
    DWORD type = 0;
    if (::RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(port),
                           &size) == ERROR_SUCCESS &&
        type == REG_SZ) {
      // emplace keeps the first entry, so a second device with the same port name does not replace
      // it.
      names.emplace(Utf8Of(port), Utf8Of(friendly));
    }
    ::RegCloseKey(key);
  }
  ::SetupDiDestroyDeviceInfoList(devices);
  return names;
}

// COM2 before COM10; other names after, by name.
bool PortOrder(const std::string& a, const std::string& b) {
  const auto number = [](const std::string& name) {
    // Gives the number after "COM", or -1 for any other name. The limit of 8 characters leaves at
    // most five digits, "COM99999", so stol cannot overflow.
    if (!name.starts_with("COM") || name.size() == 3 ||
        name.find_first_not_of("0123456789", 3) != std::string::npos || name.size() > 8) {
      return -1L;
    }
    return std::stol(name.substr(3));
  };
  const long na = number(a);
  const long nb = number(b);
  // Just one of the two is numbered, and that one goes first.
  if ((na < 0) != (nb < 0)) return na >= 0;
  // Equal numbers, such as "COM7" and "COM07", and two names without a number are ordered by their
  // text.
  return na != nb ? na < nb : a < b;
}

}  // namespace

std::string SimPtyFolder() {
  return {};  // the simulator runs on Linux only
}

std::vector<SerialPortEntry> DescribeSerialPorts(const SerialPortFolders&) {
  std::vector<std::string> ports = SerialCommPorts();
  std::sort(ports.begin(), ports.end(), PortOrder);
  const auto friendly = FriendlyNames();
  std::vector<SerialPortEntry> entries;
  for (const std::string& port : ports) {
    SerialPortEntry entry;
    entry.path = port;
    if (const auto found = friendly.find(port); found != friendly.end()) {
      entry.description = found->second;
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace kestro
