#pragma once
// What the tool asks of the machine's Bluetooth stack to find a sign: the local radios, making
// a radio discoverable and connectable, the devices a radio knows, a discovery for new ones, and
// the serial-port service of a device. BluezPlatform answers over D-Bus; tests use a fake.
//
// The data connection itself does not go through here: it is a kernel RFCOMM socket
// (link/BluetoothConnect.h).

#include <functional>
#include <string>
#include <vector>

#include "link/BthAddress.h"

namespace kestro {

struct LocalRadio {
  std::string name;
  BthAddress address = 0;
  std::string handle;  // names the radio in the calls below (BlueZ: its object path)
};

struct RemoteDevice {
  std::string name;
  BthAddress address = 0;
  bool paired = false;
  bool bonded = false;   // paired, with the keys kept
  bool trusted = false;  // remembered by the user
};

// Only these reach the device table: the user has paired the device or the system remembers it.
inline bool IsPairedOrRemembered(const RemoteDevice& device) {
  return device.paired || device.bonded || device.trusted;
}

using DeviceFound = std::function<void(const RemoteDevice&)>;

class BluetoothPlatform {
 public:
  virtual ~BluetoothPlatform() = default;

  // The local radios in the order the system reports them; empty without radios or a stack.
  virtual std::vector<LocalRadio> FindRadios() = 0;
  // Let other devices find the radio, and connect to it. False when the system refused.
  virtual bool EnableDiscovery(const std::string& radio) = 0;
  virtual bool EnableIncomingConnections(const std::string& radio) = 0;

  // Every device the radio knows, paired, remembered or merely seen, in the system's order.
  virtual std::vector<RemoteDevice> KnownDevices(const std::string& radio) = 0;

  // Starts looking for devices in range. found is called from the caller's event loop for each
  // device seen (again when what is known of it changes) until StopDiscovery. False when the
  // discovery could not start.
  virtual bool StartDiscovery(const std::string& radio, DeviceFound found) = 0;
  virtual void StopDiscovery(const std::string& radio) = 0;

  // Makes the device's serial-port service usable where the system has such a switch; the
  // number of services the device offers (at most kMaxDeviceServices), -1 when the device is
  // unknown.
  virtual int EnableSerialService(const std::string& radio, BthAddress device) = 0;

  // Why the last call found nothing or failed ("BlueZ is not running ..."); empty when it did
  // not fail.
  virtual std::string LastError() const = 0;
};

inline constexpr int kMaxDeviceServices = 10;

}  // namespace kestro
