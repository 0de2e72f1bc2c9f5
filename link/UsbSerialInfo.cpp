/*
 * Finds the USB device behind a tty and describes it in one line. ReadUsbSerialInfo climbs the
 * sysfs folders to the one with idVendor, reads its numbers and names, then uses the tty's device
 * number to find the udev record with the database names. DescribeUsb chooses between the two
 * sources of names. The texts are cleaned as they are read, so DescribeUsb joins them without
 * cleaning them again.
 */
#include "link/UsbSerialInfo.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kestro {
namespace {

namespace fs = std::filesystem;

// A tty's device is the USB interface (cdc-acm) or a port under it (usb-serial), so the USB
// device with its numbers is at most a few levels up.
constexpr int kUsbSearchLevels = 4;
constexpr std::size_t kMaxAttributeBytes = 4096;  // one page: what sysfs hands out at most
constexpr std::size_t kMaxUdevRecordBytes = 65536;
constexpr char kReplacement = '?';

// The length of the UTF-8 sequence at text[at], or 0 when it is not a valid one.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
  // Indexes from at without a check, so at must be below text.size().
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint32_t code = 0;
  // The smallest code that needs this length. It refuses overlong forms: C0 AF decodes to 0x2F,
  // which is below 0x80 and belongs in one byte.
  std::uint32_t least = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  // Must come before the loop, which would otherwise read past the end of a sequence that is cut
  // short.
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  if (code >= 0x80 && code <= 0x9F) return 0;  // C1 controls print as nothing or worse
  return length;
}

bool Blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A file that cannot be opened gives an empty text, the same as an empty attribute.
std::string ReadAttribute(const fs::path& path, std::size_t limit = kMaxAttributeBytes) {
  std::ifstream in(path, std::ios::binary);
  std::string text;
  char buffer[512];
  // The limit is tested only between reads of 512 bytes. Both limits in use are multiples of 512,
  // so they are met exactly; another value could be exceeded by up to 511 bytes.
  while (in && text.size() < limit) {
    in.read(buffer, sizeof buffer);
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
  }
  return text;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view start) {
  if (start.size() > text.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(text[i]) != lower(start[i])) return false;
  }
  return true;
}

std::string Hex4(std::uint16_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(4, '0');
  // Fills from the last digit to the first, so leading zeros stay: 0x0403 sets '3', '0', '4', '0'
  // from the right and gives "0403".
  for (int i = 3; i >= 0; --i, value >>= 4)
    text[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
  return text;
}

}  // namespace

std::string CleanAttributeText(std::string_view raw) {
  while (!raw.empty() && Blank(raw.front())) raw.remove_prefix(1);
  while (!raw.empty() && Blank(raw.back())) raw.remove_suffix(1);
  std::string clean;
  for (std::size_t at = 0; at < raw.size();) {
    const std::size_t length = Utf8Length(raw, at);
    // An undecodable byte becomes one '?' and only that byte is skipped, so decoding resumes right
    // after it: 'A', 0xFF, 'B' gives "A?B".
    std::string_view piece =
        length == 0 ? std::string_view(&kReplacement, 1) : raw.substr(at, length);
    const unsigned char first = static_cast<unsigned char>(piece[0]);
    if (length == 1 && (first < 0x20 || first == 0x7F)) piece = std::string_view(&kReplacement, 1);
    // Stops before a piece that does not fit, so a multi-byte character is never split. With 255
    // bytes in clean, a two-byte letter ends the text there.
    if (clean.size() + piece.size() > kMaxAttributeText) break;
    clean.append(piece);
    at += length == 0 ? 1 : length;
  }
  while (!clean.empty() && clean.back() == ' ') clean.pop_back();  // where a long text was cut
  return clean;
}

std::optional<std::uint16_t> ParseUsbId(std::string_view raw) {
  while (!raw.empty() && Blank(raw.back())) raw.remove_suffix(1);
  // Only trailing blanks were removed, so " 0403" and "0x0403" are refused. Four digits also mean
  // that value cannot overflow 16 bits.
  if (raw.size() != 4) return std::nullopt;
  std::uint16_t value = 0;
  for (const char c : raw) {
    int digit = 0;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    value = static_cast<std::uint16_t>(value << 4 | digit);
  }
  return value;
}

std::string DescribeUsb(const UsbSerialInfo& usb) {
  // Each name falls back on its own, so a product the device reports can stand beside a maker from
  // the database.
  const std::string& maker = usb.manufacturer.empty() ? usb.vendorName : usb.manufacturer;
  const std::string& product = usb.product.empty() ? usb.modelName : usb.product;
  std::string name;
  if (product.empty()) {
    // maker may be empty too; the general name below then takes over.
    name = maker;
  } else if (maker.empty() || StartsWithIgnoringCase(product, maker)) {
    name = product;
  } else {
    name = maker + " " + product;
  }
  if (name.empty()) name = "USB serial device";
  std::string numbers = "USB " + Hex4(usb.vendorId) + ":" + Hex4(usb.productId);
  if (!usb.serial.empty()) numbers += ", serial " + usb.serial;
  return name + " (" + numbers + ")";
}

std::map<std::string, std::string> ParseUdevProperties(std::string_view record) {
  std::map<std::string, std::string> properties;
  while (!record.empty()) {
    // On a last line without a newline find() gives npos, which min() turns into the record's
    // length. The min() on the advance below likewise keeps it within the record.
    const std::size_t end = std::min(record.find('\n'), record.size());
    const std::string_view line = record.substr(0, end);
    record.remove_prefix(std::min(end + 1, record.size()));
    if (!line.starts_with("E:")) continue;
    const std::size_t equals = line.find('=');
    // Position 2 means an empty key ("E:=x"). In "E:ID_MODEL=x" the sign is at 10, so the key is
    // the 8 characters from 2. Later '=' signs stay in the value.
    if (equals == std::string_view::npos || equals == 2) continue;
    properties[std::string(line.substr(2, equals - 2))] =
        CleanAttributeText(line.substr(equals + 1));
  }
  return properties;
}

std::optional<UsbSerialInfo> ReadUsbSerialInfo(const std::string& ttyClass, const std::string& name,
                                               const std::string& udevData) {
  std::error_code ec;
  // Resolving the link first makes parent_path() climb the real device tree instead of the class
  // folder. A tty without a device entry fails here and gives nothing.
  fs::path folder = fs::canonical(fs::path(ttyClass) / name / "device", ec);
  if (ec) return std::nullopt;
  for (int level = 0; level < kUsbSearchLevels && folder.has_relative_path();
       ++level, folder = folder.parent_path()) {
    if (!fs::is_regular_file(folder / "idVendor", ec)) continue;
    const auto vendor = ParseUsbId(ReadAttribute(folder / "idVendor"));
    const auto product = ParseUsbId(ReadAttribute(folder / "idProduct"));
    // The nearest folder with idVendor decides. Climbing on after a bad number could reach a hub
    // above and report its numbers as the adapter's.
    if (!vendor || !product) return std::nullopt;
    UsbSerialInfo usb;
    usb.vendorId = *vendor;
    usb.productId = *product;
    usb.manufacturer = CleanAttributeText(ReadAttribute(folder / "manufacturer"));
    usb.product = CleanAttributeText(ReadAttribute(folder / "product"));
    usb.serial = CleanAttributeText(ReadAttribute(folder / "serial"));
    // "188:0" names the record; anything else names no file of that folder.
    const std::string number = CleanAttributeText(ReadAttribute(fs::path(ttyClass) / name / "dev"));
    if (!udevData.empty() && !number.empty() &&
        number.find_first_not_of("0123456789:") == std::string::npos) {
      // A record that cannot be read gives an empty text and so no properties; both database names
      // then stay empty and the rest of the result still stands.
      const auto properties = ParseUdevProperties(
          ReadAttribute(fs::path(udevData) / ("c" + number), kMaxUdevRecordBytes));
      const auto value = [&](const char* key) {
        const auto found = properties.find(key);
        return found == properties.end() ? std::string() : found->second;
      };
      usb.vendorName = value("ID_VENDOR_FROM_DATABASE");
      usb.modelName = value("ID_MODEL_FROM_DATABASE");
    }
    return usb;
  }
  return std::nullopt;
}

}  // namespace kestro
