#pragma once
// A Bluetooth platform for tests: the radios and known devices the test sets, a record of what
// the page asked, and a discovery the test drives by announcing devices.

#include <map>
#include <string>
#include <vector>

#include "bluetooth/BluetoothPlatform.h"

namespace kestro::test {

class FakeBluetooth : public BluetoothPlatform {
 public:
  std::vector<LocalRadio> FindRadios() override { return radios; }
  bool EnableDiscovery(const std::string& radio) override {
    discoverable.push_back(radio);
    return true;
  }
  bool EnableIncomingConnections(const std::string& radio) override {
    connectable.push_back(radio);
    return true;
  }
  std::vector<RemoteDevice> KnownDevices(const std::string& radio) override { return known[radio]; }
  bool StartDiscovery(const std::string& radio, DeviceFound found) override {
    if (discoveryFails) return false;
    discovering = radio;
    found_ = std::move(found);
    return true;
  }
  void StopDiscovery(const std::string& radio) override {
    if (radio == discovering) {
      discovering.clear();
      found_ = nullptr;
    }
  }
  int EnableSerialService(const std::string& radio, BthAddress device) override {
    (void)radio;
    const auto count = services.find(device);
    return count == services.end() ? -1 : count->second;
  }
  std::string LastError() const override { return discoveryFails ? "adapter is off" : missing; }

  // A device comes into range during the discovery.
  void Announce(const RemoteDevice& device) {
    if (found_) found_(device);
  }

  std::vector<LocalRadio> radios;
  std::map<std::string, std::vector<RemoteDevice>> known;  // by radio handle
  std::map<BthAddress, int> services;                      // none: the device is unknown
  bool discoveryFails = false;
  std::string missing;  // why the stack cannot answer ("BlueZ is not running"); "" when it can
  std::vector<std::string> discoverable;
  std::vector<std::string> connectable;
  std::string discovering;  // the radio whose discovery runs

 private:
  DeviceFound found_;
};

}  // namespace kestro::test
