/*
 * Wraps a payload in the wire frame; MakeCommandFrame sizes a buffer and lets BuildCommandFrame
 * fill it.
 */
#include "link/CommandFrame.h"

#include <algorithm>

#include "link/Crc16.h"

namespace kestro {

std::size_t BuildCommandFrame(std::span<const std::uint8_t> payload, std::span<std::uint8_t> out) {
  const std::size_t length = payload.size();
  // A buffer that is too small also gives 0, before anything is written.
  if (length > kMaxPayloadLength || out.size() < length + kFrameOverhead) return 0;
  std::copy(kFrameMagic.begin(), kFrameMagic.end(), out.begin());
  std::copy(payload.begin(), payload.end(), out.begin() + 4);
  const std::uint16_t crc = Crc16(payload);
  // Offsets include the four magic bytes: with a 9-byte payload the CRC takes bytes 13 and 14 and
  // the zeros 15 to 18, 19 bytes in all.
  out[4 + length] = static_cast<std::uint8_t>(crc >> 8);
  out[5 + length] = static_cast<std::uint8_t>(crc);
  std::fill(out.begin() + 6 + length, out.begin() + 10 + length, 0);
  return length + kFrameOverhead;
}

Bytes MakeCommandFrame(std::span<const std::uint8_t> payload) {
  if (payload.size() > kMaxPayloadLength) return {};
  Bytes frame(payload.size() + kFrameOverhead);
  BuildCommandFrame(payload, frame);
  return frame;
}

}  // namespace kestro
