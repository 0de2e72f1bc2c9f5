#pragma once
// Configuration block type 3: the radar's settings, 10 bytes as the reply to "RR" carried them.
// Bytes 3 and 6-9 mean nothing to us and stay as received.

#include <array>
#include <cstdint>

namespace kestro {

struct RadarBlock {
  static constexpr std::int32_t kSize = 10;
  static constexpr std::int32_t kType = 3;

  std::array<std::uint8_t, kSize> bytes{};

  std::uint8_t direction() const { return bytes[0]; }      // 'S', 'O' or 'A'
  std::uint8_t range() const { return bytes[1]; }          // 1..9
  std::uint8_t speedUnit() const { return bytes[2]; }      // 'K' or 'M'
  std::uint8_t cosHorizontal() const { return bytes[4]; }  // 0..30
  std::uint8_t cosVertical() const { return bytes[5]; }    // 0..30
};

}  // namespace kestro
