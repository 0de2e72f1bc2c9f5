#pragma once
// What the routes share: the server's settings, its one link, its operations, its Bluetooth, its
// fleet.

#include <filesystem>
#include <string>

#include "serve/BluetoothWorker.h"
#include "serve/FleetBoard.h"
#include "serve/Operations.h"
#include "serve/SignLink.h"

namespace kestro::serve {

struct ServeState {
  std::filesystem::path dataFolder;  // every folder a request names lives under it
  SignLink link;
  Operations operations;
  BluetoothWorker bluetooth;
  FleetBoard fleet;  // empty without --inventory
};

}  // namespace kestro::serve
