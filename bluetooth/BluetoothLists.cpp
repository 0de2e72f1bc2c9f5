/*
 * Makes the texts for radios and devices by cutting names at UTF-8 character boundaries, and picks
 * the devices that may be listed.
 */
#include "bluetooth/BluetoothLists.h"

namespace kestro {

std::string CutToCharacters(const std::string& text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t characters = 0; at < text.size(); ++characters) {
    // Tested before a character is taken, so a text of exactly count characters falls out of the
    // loop and is returned whole. Cutting "aéb" to 2 characters gives 3 bytes.
    if (characters == count) return text.substr(0, at);
    ++at;
    // Continuation bytes of UTF-8 belong to the character before them.
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  }
  return text;
}

std::string NoRadioCause(const BluetoothPlatform& platform) {
  const std::string why = platform.LastError();
  return why.empty() ? "no Bluetooth radio is switched on" : why;
}

std::string RadioItemText(const LocalRadio& radio) {
  return CutToCharacters(radio.name, kMaxRadioNameLength) + "(" + FormatBthAddress(radio.address) +
         ")";
}

std::string DeviceItemText(const RemoteDevice& device) {
  return CutToCharacters(device.name, kMaxDeviceNameLength) + " ( " +
         FormatBthAddress(device.address) + " )";
}

std::vector<RemoteDevice> ListableDevices(const std::vector<RemoteDevice>& devices) {
  std::vector<RemoteDevice> kept;
  for (const RemoteDevice& device : devices) {
    if (!IsPairedOrRemembered(device)) continue;
    kept.push_back(device);
    // Cuts the copy, not the caller's device; DeviceItemText cutting it again changes nothing.
    kept.back().name = CutToCharacters(device.name, kMaxDeviceNameLength);
  }
  return kept;
}

}  // namespace kestro
