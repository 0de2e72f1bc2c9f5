#pragma once
// What finding a sign needs of the machine while it runs: the platform that finds radios and
// devices, and a search for devices in range that lasts the seconds asked for. kestro opens one
// for a command; the server keeps one on a thread of its own. A session is used only on the
// thread that opened it: on Linux BlueZ's answers and a search's reports come through that
// thread's event loop.

#include <functional>
#include <memory>

#include "bluetooth/BluetoothPlatform.h"

namespace kestro {

// How often a search looks whether it should end early.
inline constexpr int kSearchStopPollMs = 100;

class BluetoothSession {
 public:
  virtual ~BluetoothSession() = default;
  virtual BluetoothPlatform& Platform() = 0;
  // Lets a discovery the platform started run for seconds, reporting what it finds; ends sooner
  // once stop (when given) says so, looked at every kSearchStopPollMs. (Windows' inquiry blocks
  // for its length and cannot end sooner.)
  virtual void Search(int seconds, const std::function<bool()>& stop = {}) = 0;
};

std::unique_ptr<BluetoothSession> OpenBluetoothSession();

}  // namespace kestro
