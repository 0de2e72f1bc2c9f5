#pragma once
// The two Bluetooth tables of the Communication page: the local radios of the last "Find
// Local" and the devices of the last "Search Kestro". A list position is a table index.

#include <string>
#include <vector>

#include "bluetooth/BluetoothPlatform.h"
#include "link/BthAddress.h"

namespace kestro {

struct _LocalRadioInfo {
  LocalRadio info;    // name and address
  std::string radio;  // the radio's handle for the device search
};

// The Windows record also held an authentication registration and a buffer that the tool never
// set; there is nothing of the kind to release here.
struct _RemoteBthDevInfo {
  std::string radio;  // the radio the device was found through
  std::string name;   // at most 63 characters
  BthAddress address = 0;
  int services = 0;  // the device's services as last counted (not used elsewhere)
};

}  // namespace kestro
