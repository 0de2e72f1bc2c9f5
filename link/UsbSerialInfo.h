#pragma once
// What the kernel knows of the USB device behind a serial device: the adapter's vendor and
// product numbers and the names and serial number it reports of itself. These texts come from
// the device, so they are cleaned before anyone shows or prints them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestro {

struct UsbSerialInfo {
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  std::string manufacturer;  // each empty when the device names none
  std::string product;
  std::string serial;
};

// A sysfs attribute or device string as one line of valid UTF-8 without control characters:
// the line end and surrounding blanks dropped, anything undecodable or unprintable turned into
// '?', at most kMaxAttributeText bytes.
inline constexpr std::size_t kMaxAttributeText = 256;
std::string CleanAttributeText(std::string_view raw);

// "0403\n" -> 0x0403: exactly four hexadecimal digits, as sysfs writes idVendor and idProduct.
std::optional<std::uint16_t> ParseUsbId(std::string_view raw);

// "FTDI FT232R USB UART (USB 0403:6001, serial A50285BI)": the names (the product alone when it
// already begins with the manufacturer's), the numbers, and the serial number when there is one.
std::string DescribeUsb(const UsbSerialInfo& usb);

// The USB device behind /sys/class/tty/<name> (ttyClass is that class folder): the device
// link is followed and its ancestors searched for idVendor, as a USB interface sits under its
// device. Nothing when the device is not on USB or its numbers cannot be read.
std::optional<UsbSerialInfo> ReadUsbSerialInfo(const std::string& ttyClass,
                                               const std::string& name);

}  // namespace kestro
