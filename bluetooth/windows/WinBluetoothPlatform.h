#pragma once
// The Bluetooth platform on the Windows Bluetooth API (bthprops): radios from
// BluetoothFindFirstRadio, the devices a radio knows from BluetoothFindFirstDevice. A discovery
// is an inquiry that blocks: StartDiscovery only takes the callback, Inquire runs the inquiry for
// the seconds given and reports every device it saw. A radio's handle is its address text.

#include "bluetooth/BluetoothPlatform.h"

namespace kestro {

class WinBluetoothPlatform : public BluetoothPlatform {
 public:
  std::vector<LocalRadio> FindRadios() override;
  bool EnableDiscovery(const std::string& radio) override;
  bool EnableIncomingConnections(const std::string& radio) override;
  std::vector<RemoteDevice> KnownDevices(const std::string& radio) override;
  bool StartDiscovery(const std::string& radio, DeviceFound found) override;
  void StopDiscovery(const std::string& radio) override;
  int EnableSerialService(const std::string& radio, BthAddress device) override;
  std::string LastError() const override { return lastError_; }

  // Runs the inquiry StartDiscovery asked for, about seconds long.
  void Inquire(int seconds);

 private:
  std::vector<RemoteDevice> Devices(const std::string& radio, bool inquire, int seconds);

  std::string lastError_;
  std::string discovering_;
  DeviceFound found_;
};

}  // namespace kestro
