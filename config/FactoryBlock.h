#pragma once
// Configuration block type 1: the sign's factory description of itself, 22 bytes as the reply
// to "RF" carried them (reply byte 3 is block byte 0). Kept byte for byte; the accessors read
// the named fields, the rest stays as received.

#include <array>
#include <cstdint>

namespace kestro {

struct FactoryBlock {
  static constexpr std::int32_t kSize = 22;
  static constexpr std::int32_t kType = 1;

  std::array<std::uint8_t, kSize> bytes{};

  std::uint8_t deviceType() const { return bytes[0]; }   // 1..3, see DeviceTypeName
  std::uint8_t deviceColor() const { return bytes[1]; }  // 1 or 2
  std::uint8_t maxRange() const { return bytes[2]; }     // the top speed itself: 99 or 199
  std::uint8_t symbol() const { return bytes[3]; }       // 0..2
  std::uint8_t radarType() const { return bytes[5]; }    // index 1..4 into the sign's radar types
  std::uint16_t enviLow() const { return Le16(8); }      // photosensor level, low
  std::uint16_t enviHigh() const { return Le16(10); }    // photosensor level, high

 private:
  std::uint16_t Le16(int at) const {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
  }
};

}  // namespace kestro
