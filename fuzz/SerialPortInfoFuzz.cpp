// What the port list reads from outside: a simulator's announcement, the texts a USB device
// reports of itself through sysfs and udev's record of it. Input: fields separated by 0x00
// bytes, in this order: the announcement, idVendor, idProduct, manufacturer, product, serial,
// the udev record (missing ones are empty).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "link/SimPtyAnnouncement.h"
#include "link/UsbSerialInfo.h"

using kestro::fuzz::Check;

namespace {

bool Printable(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kestro;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> fields;
  for (std::size_t at = 0; fields.size() < 7;) {
    const std::size_t end = std::min(input.find('\0', at), input.size());
    fields.push_back(at <= input.size() ? input.substr(at, end - at) : std::string_view());
    at = end + 1;
  }

  if (const auto device = ParseSimPtyAnnouncement(fields[0])) {
    Check(device->front() == '/' && Printable(*device));
    Check(input.starts_with(*device));
  }

  UsbSerialInfo usb;
  usb.vendorId = ParseUsbId(fields[1]).value_or(0);
  usb.productId = ParseUsbId(fields[2]).value_or(0);
  usb.manufacturer = CleanAttributeText(fields[3]);
  usb.product = CleanAttributeText(fields[4]);
  usb.serial = CleanAttributeText(fields[5]);
  const auto properties = ParseUdevProperties(fields[6]);
  for (const auto& [key, value] : properties) {
    Check(!key.empty() && key.find('=') == std::string::npos &&
          key.find('\n') == std::string::npos);
    Check(value.size() <= kMaxAttributeText && Printable(value));
  }
  if (const auto vendor = properties.find("ID_VENDOR_FROM_DATABASE"); vendor != properties.end()) {
    usb.vendorName = vendor->second;
  }
  if (const auto model = properties.find("ID_MODEL_FROM_DATABASE"); model != properties.end()) {
    usb.modelName = model->second;
  }
  for (const std::string* text : {&usb.manufacturer, &usb.product, &usb.serial}) {
    Check(text->size() <= kMaxAttributeText && Printable(*text));
    Check(CleanAttributeText(*text) == *text);  // clean text stays as it is
  }
  const std::string description = DescribeUsb(usb);
  Check(Printable(description));
  // Valid UTF-8 all through: printing it as JSON must not throw.
  const auto json = nlohmann::json{{"description", description}, {"serial", usb.serial}};
  Check(!json.dump().empty());
  return 0;
}
