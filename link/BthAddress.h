#pragma once
// A Bluetooth device address and its text, as both lists of the Communication page and kestro
// show it: "00:1a:7d:da:71:13", most significant byte first, lower-case hex.

#include <cstdint>
#include <string>

namespace kestro {

// The 48-bit address in the low bits; the top 16 bits are ignored.
using BthAddress = std::uint64_t;

// Six bytes, most significant first, each "%.2x", joined by ":".
std::string FormatBthAddress(BthAddress address);

// Six hex pairs joined by ":" (either case); false for anything else.
bool ParseBthAddress(const std::string& text, BthAddress& address);

}  // namespace kestro
