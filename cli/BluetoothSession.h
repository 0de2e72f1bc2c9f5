#pragma once
// What `kestro bluetooth` needs of the machine while one command runs: the platform that finds
// radios and devices, and a search for devices in range that lasts the seconds asked for.

#include <memory>

#include "bluetooth/BluetoothPlatform.h"

namespace kestro::cli {

class BluetoothSession {
 public:
  virtual ~BluetoothSession() = default;
  virtual BluetoothPlatform& Platform() = 0;
  // Lets a discovery the platform started run for seconds, reporting what it finds.
  virtual void Search(int seconds) = 0;
};

std::unique_ptr<BluetoothSession> OpenBluetoothSession();

}  // namespace kestro::cli
