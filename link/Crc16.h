#pragma once
// The check value of frames in both directions.
// CRC-16: width 16, poly 0x1021, init 0x50A5, refin false, refout false, xorout 0x0000.
// Check values: "" -> 0x50A5, "abc" -> 0x2193. Inputs above 560 bytes give 0x0000, as the sign
// does.

#include <cstddef>
#include <cstdint>
#include <span>

namespace kestro {

inline constexpr std::size_t kCrcMaxLength = 560;

std::uint16_t Crc16(const std::uint8_t* bytes, std::size_t length);

inline std::uint16_t Crc16(std::span<const std::uint8_t> bytes) {
  return Crc16(bytes.data(), bytes.size());
}

}  // namespace kestro
