#pragma once
// Finding a sign to connect to, as kestro bluetooth and the server's Bluetooth routes run it:
// the radios, and a search through one radio (the first, or the one named) that lets a discovery
// run for some seconds and then takes the radio's paired or remembered devices, as "Search
// Kestro" lists them. A device seen in range but neither paired nor remembered cannot carry the
// link; it is named apart so that a sign in range is never silently missing. Each front end
// words the failures its own way around the one line given here.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bluetooth/BluetoothSession.h"

namespace kestro {

struct RadioList {
  std::vector<LocalRadio> radios;
  // Why the stack could not be asked ("this computer has no Bluetooth stack (...)", "BlueZ is
  // not running"); empty when it answered, even with no radio.
  std::string failure;
};

RadioList ListRadios(BluetoothPlatform& platform);

enum class SearchEnd {
  kDone,
  kBadRadio,      // the radio's address is not six hex pairs
  kNoSuchRadio,   // radios answered, none with that address
  kNoRadio,       // no radio at all, or no stack to ask
  kCannotSearch,  // the radio refused to start a discovery
};

struct SearchRequest {
  std::string radio;           // its address; empty: the first radio
  int seconds = 0;             // 0: no discovery, only the devices the radio knows
  std::function<bool()> stop;  // ends the discovery early when it says so
};

struct DeviceSearch {
  SearchEnd end = SearchEnd::kDone;
  // One line for every end but kDone: "bad address 'x'", "no Bluetooth radio 0a:0b:0c:0d:0e:0f",
  // "no Bluetooth radio: BlueZ is not running", "cannot search: ...".
  std::string failure;
  LocalRadio radio;
  std::vector<RemoteDevice> devices;        // paired or remembered, as ListableDevices gives them
  std::vector<RemoteDevice> seenNotPaired;  // seen by the discovery, not usable until paired
};

DeviceSearch SearchDevices(BluetoothSession& session, const SearchRequest& request);

// [{"name", "address", "handle", "text"}], text as the radio list shows it: "PC-RADIO(00:1a:...)".
nlohmann::ordered_json RadiosJson(const std::vector<LocalRadio>& radios);

// {"radio": "PC-RADIO(00:1a:7d:da:71:13)", "devices": [{"name", "address", "paired", "bonded",
//  "trusted", "text"}], "seenNotPaired": [...]}; text as the device list shows it.
nlohmann::ordered_json DeviceSearchJson(const DeviceSearch& search);

}  // namespace kestro
