#pragma once
// A payload on the wire: "Y$ZR" | payload | Crc16(payload) high byte first | 00 00 00 00.
// A frame is L + 10 bytes. On a socket it is followed by 0x00 fill to a multiple of 30 bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "link/Bytes.h"

namespace kestro {

inline constexpr std::array<std::uint8_t, 4> kFrameMagic{0x59, 0x24, 0x5A, 0x52};
inline constexpr std::size_t kFrameOverhead = 10;     // magic, CRC and the four trailing zeros
inline constexpr std::size_t kFrameBufferSize = 600;  // the links build frames in this much
inline constexpr std::size_t kMaxPayloadLength = kFrameBufferSize - kFrameOverhead;  // 590
inline constexpr std::size_t kSocketFillUnit = 30;

// Writes the frame into out, which must hold payload.size() + 10 bytes; returns that size,
// or 0 (writing nothing) when the payload is longer than kMaxPayloadLength.
std::size_t BuildCommandFrame(std::span<const std::uint8_t> payload, std::span<std::uint8_t> out);

// The same, as a new buffer; empty for a payload that is too long.
Bytes MakeCommandFrame(std::span<const std::uint8_t> payload);

// The number of 0x00 bytes a socket link sends after a frame of this length.
inline std::size_t SocketFillLength(std::size_t frameLength) {
  const std::size_t rest = frameLength % kSocketFillUnit;
  return rest == 0 ? 0 : kSocketFillUnit - rest;
}

}  // namespace kestro
