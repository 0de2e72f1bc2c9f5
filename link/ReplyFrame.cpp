/*
 * Builds a reply frame with its checksum, and finds one in a byte buffer by testing the front and
 * dropping bytes until a candidate fits or too few remain.
 */
#include "link/ReplyFrame.h"

#include <algorithm>
#include <cstring>

#include "link/Crc16.h"

namespace kestro {

Bytes MakeReplyFrame(std::uint8_t status, std::span<const std::uint8_t> body) {
  const std::size_t n = kReplyHeaderSize + body.size();
  Bytes frame(n + 2);
  WriteLe16(frame.data(), static_cast<std::uint16_t>(n));
  frame[kReplyStatusByte] = status;
  std::copy(body.begin(), body.end(), frame.begin() + kReplyHeaderSize);
  const std::uint16_t crc = Crc16(frame.data(), n);
  frame[n] = static_cast<std::uint8_t>(crc >> 8);
  frame[n + 1] = static_cast<std::uint8_t>(crc);
  return frame;
}

std::size_t ReplyAccumulator::Append(const std::uint8_t* bytes, std::size_t length) {
  const std::size_t taken = std::min(length, Space());
  if (taken) std::memcpy(bytes_.data() + count_, bytes, taken);
  count_ += taken;
  return taken;
}

void ReplyAccumulator::Drop(std::size_t count) {
  count = std::min(count, count_);
  // The ranges overlap when less than half is dropped, hence memmove.
  std::memmove(bytes_.data(), bytes_.data() + count, count_ - count);
  count_ -= count;
}

bool ReplyAccumulator::Scan(std::size_t n, LengthMismatchDrop drop, std::uint8_t* reply,
                            LinkResult& result) {
  if (n < 2) return false;
  while (count_ >= n + 2) {
    if (ReadLe16(bytes_.data()) != n) {
      // result keeps the last failure even when a later candidate matches, so the return value
      // decides.
      result = kLinkBadLength;
      Drop(static_cast<std::size_t>(drop));
      continue;
    }
    // For n = 5 the CRC covers bytes 0 to 4 and sits in bytes 5 and 6.
    const std::uint16_t received = static_cast<std::uint16_t>(bytes_[n] << 8 | bytes_[n + 1]);
    if (Crc16(bytes_.data(), n) == received) {
      // The matched frame stays in the buffer; Clear or DropFront removes it.
      std::memcpy(reply, bytes_.data(), n);
      return true;
    }
    result = kLinkBadCrc;
    Drop(2);
  }
  return false;
}

}  // namespace kestro
