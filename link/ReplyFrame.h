#pragma once
// The reply the sign sends: u16 LE length n (counting itself) | status byte | n - 3 body bytes |
// Crc16 of those n bytes, high byte first. n + 2 bytes on the wire. Transact hands the caller
// the n bytes without the CRC, so body byte k is reply byte 3 + k.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "link/Bytes.h"
#include "link/LinkResult.h"

namespace kestro {

inline constexpr std::size_t kReplyHeaderSize = 3;
// The status byte: 0 when the sign carried the request out, else the sign's reason.
inline constexpr std::size_t kReplyStatusByte = 2;
inline constexpr std::size_t kReplyBufferSize = 600;
inline constexpr std::size_t kAccumulatorSize = 1000;

// The status byte of a reply as Transact hands it over (at least kReplyHeaderSize bytes).
inline std::uint8_t ReplyStatus(const std::uint8_t* reply) {
  return reply[kReplyStatusByte];
}

// The sign's side: a complete reply frame for this status and body.
Bytes MakeReplyFrame(std::uint8_t status, std::span<const std::uint8_t> body = {});

// How many bytes the scan drops after a candidate whose length field is wrong.
enum class LengthMismatchDrop : std::uint8_t { Two = 2, One = 1 };
inline constexpr LengthMismatchDrop kSerialDrop = LengthMismatchDrop::Two;
inline constexpr LengthMismatchDrop kSocketDrop = LengthMismatchDrop::One;

// The bytes of one attempt, scanned after every read that added some.
class ReplyAccumulator {
 public:
  void Clear() { count_ = 0; }
  std::size_t Size() const { return count_; }
  std::size_t Space() const { return bytes_.size() - count_; }
  const std::uint8_t* Data() const { return bytes_.data(); }

  // Appends at most Space() bytes; returns how many were taken.
  std::size_t Append(const std::uint8_t* bytes, std::size_t length);

  // Looks for a reply of length n at the front. On a match copies the n bytes (without CRC)
  // to reply and returns true. Every failed candidate records kLinkBadLength or kLinkBadCrc in
  // result and drops bytes from the front (a CRC mismatch always drops two). Returns false when
  // fewer than n + 2 bytes remain. n must be at least 2.
  bool Scan(std::size_t n, LengthMismatchDrop drop, std::uint8_t* reply, LinkResult& result);

  // Drops bytes from the front, for readers that judge a candidate's length themselves.
  void DropFront(std::size_t count) { Drop(count); }

 private:
  void Drop(std::size_t count);

  std::array<std::uint8_t, kAccumulatorSize> bytes_{};
  std::size_t count_ = 0;
};

}  // namespace kestro
