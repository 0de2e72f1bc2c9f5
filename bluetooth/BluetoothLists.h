#pragma once
// The texts of the radio and device lists, shared by the Communication page and kestro, so both
// show a radio and a sign the same way.

#include <string>
#include <vector>

#include "bluetooth/BluetoothPlatform.h"

namespace kestro {

inline constexpr std::size_t kMaxRadioNameLength = 247;
inline constexpr std::size_t kMaxDeviceNameLength = 63;

// Cuts text to at most count characters (code points), never inside one.
std::string CutToCharacters(const std::string& text, std::size_t count);

// "PC-RADIO(00:1a:7d:da:71:13)".
std::string RadioItemText(const LocalRadio& radio);

// "SIGN-01 ( 00:12:6f:0a:bc:de )"; the name is cut to kMaxDeviceNameLength characters.
std::string DeviceItemText(const RemoteDevice& device);

// Why looking for radios found none, in the user's words: "this computer has no Bluetooth
// stack (...)", "BlueZ is not running", or, when the stack answered, "no Bluetooth radio is
// switched on". Ask right after FindRadios.
std::string NoRadioCause(const BluetoothPlatform& platform);

// The devices that may be listed, in their order: paired or remembered ones, each name cut to
// kMaxDeviceNameLength characters.
std::vector<RemoteDevice> ListableDevices(const std::vector<RemoteDevice>& devices);

}  // namespace kestro
