#pragma once
// The serial devices for scripts, as kestro ports --json prints them and the server answers:
// an array of {"path", "description", "byId" (null without one), "simulated", "usb"} where "usb"
// holds "vendorId", "productId" (four hex digits), "manufacturer", "product", "serial",
// "vendorName", "modelName", or is null for a device not on USB.

#include <nlohmann/json.hpp>
#include <vector>

#include "link/SerialPortEntry.h"

namespace kestro {

nlohmann::ordered_json SerialPortsJson(const std::vector<SerialPortEntry>& ports);

}  // namespace kestro
