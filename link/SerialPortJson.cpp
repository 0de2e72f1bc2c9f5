/*
 * Turns port entries into an ordered JSON array, so the keys come out in the order written here.
 */
#include "link/SerialPortJson.h"

#include <cstdio>

namespace kestro {
namespace {

nlohmann::ordered_json UsbJson(const std::optional<UsbSerialInfo>& usb) {
  if (!usb) return nullptr;
  // Four digits and the terminator fill the five bytes, the most a 16-bit value needs: 0x0403
  // becomes "0403".
  const auto hex4 = [](std::uint16_t value) {
    char text[5];
    std::snprintf(text, sizeof text, "%04x", value);
    return std::string(text);
  };
  return {{"vendorId", hex4(usb->vendorId)},
          {"productId", hex4(usb->productId)},
          {"manufacturer", usb->manufacturer},
          {"product", usb->product},
          {"serial", usb->serial},
          {"vendorName", usb->vendorName},
          {"modelName", usb->modelName}};
}

}  // namespace

nlohmann::ordered_json SerialPortsJson(const std::vector<SerialPortEntry>& ports) {
  // Made an array up front, so no ports give [] and not null.
  auto list = nlohmann::ordered_json::array();
  for (const SerialPortEntry& port : ports) {
    // A missing by-id link becomes null, while an unknown description stays an empty string.
    list.push_back(
        {{"path", port.path},
         {"description", port.description},
         {"byId", port.byId.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(port.byId)},
         {"simulated", port.simulated},
         {"usb", UsbJson(port.usb)}});
  }
  return list;
}

}  // namespace kestro
