#pragma once
// What the routes share: the server's settings, its one link, its operations, its Bluetooth, its
// fleet, and the threads that run what talks to a sign.

#include <filesystem>
#include <string>

#include "serve/BluetoothWorker.h"
#include "serve/FleetBoard.h"
#include "serve/Foreground.h"
#include "serve/Operations.h"
#include "serve/SignLink.h"

namespace kestro::serve {

// Routes that talk to a sign or read the data folder at once; more wait their turn. A sign's
// routes take turns on its link anyway, so this many leaves room for reports and the fleet.
inline constexpr std::size_t kForegroundThreads = 6;

struct ServeState {
  std::filesystem::path dataFolder;  // every folder a request names lives under it
  SignLink link;
  Operations operations;
  BluetoothWorker bluetooth;
  FleetBoard fleet;  // empty without --inventory
  // Last, so that it goes first: its threads are joined while what they use is still here.
  Foreground foreground{kForegroundThreads};
};

}  // namespace kestro::serve
