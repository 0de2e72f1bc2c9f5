/*
 * Computes the frame CRC a byte at a time from a 256-entry table built at compile time.
 */
#include "link/Crc16.h"

#include <array>

namespace kestro {
namespace {

constexpr std::array<std::uint16_t, 256> MakeTable() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    std::uint16_t crc = static_cast<std::uint16_t>(i << 8);
    for (int bit = 0; bit < 8; ++bit) {
      // For i = 1 the set bit reaches 0x8000 after seven shifts, and the eighth makes the entry
      // 0x1021.
      crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    table[i] = crc;
  }
  return table;
}

constexpr auto kTable = MakeTable();
constexpr std::uint16_t kInitial = 0x50A5;

}  // namespace

std::uint16_t Crc16(const std::uint8_t* bytes, std::size_t length) {
  // Returns before bytes is read.
  if (length > kCrcMaxLength) return 0;
  std::uint16_t crc = kInitial;
  for (std::size_t i = 0; i < length; ++i) {
    crc = static_cast<std::uint16_t>((crc << 8) ^ kTable[((crc >> 8) ^ bytes[i]) & 0xFF]);
  }
  return crc;
}

}  // namespace kestro
