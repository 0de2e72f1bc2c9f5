#pragma once
// What the system knows of the USB device behind a serial device: the adapter's vendor and
// product numbers and the names and serial number it reports of itself (sysfs), and the names
// udev's hardware database gives those numbers. These texts come from outside, so they are
// cleaned before anyone shows or prints them.

#include <cstdint>
#include <map>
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
  std::string vendorName;  // udev's hardware database; each empty when it has none
  std::string modelName;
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
// A name the device does not give is taken from the database (cheap adapters name nothing).
std::string DescribeUsb(const UsbSerialInfo& usb);

// The properties ("E:KEY=VALUE" lines) of a record of udev's database (/run/udev/data/c188:0),
// each value cleaned; the last of a key counts.
std::map<std::string, std::string> ParseUdevProperties(std::string_view record);

// The USB device behind /sys/class/tty/<name> (ttyClass is that class folder): the device
// link is followed and its ancestors searched for idVendor, as a USB interface sits under its
// device. The names from udev's database come from the record of the tty's device number
// (its "dev" attribute) in udevData; an empty udevData or no record gives none. Nothing when
// the device is not on USB or its numbers cannot be read.
std::optional<UsbSerialInfo> ReadUsbSerialInfo(const std::string& ttyClass, const std::string& name,
                                               const std::string& udevData = {});

}  // namespace kestro
