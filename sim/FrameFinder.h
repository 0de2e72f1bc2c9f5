#pragma once
// The sign's side of the wire: pulls CommandFrames out of whatever bytes arrive.
// A frame is "Y$ZR" | payload (its first two bytes give its length L) | Crc16 high byte first.
// The four trailing zeros, the socket fill, the TCP greeting and any garbage between frames are
// no request: they are skipped while looking for the next magic.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "link/Bytes.h"

namespace kestro {

struct FoundFrame {
  Bytes payload;       // L bytes, starting with the length field
  bool crcOk = false;  // false: the sign ignores the request (no reply)
  std::uint16_t receivedCrc = 0;
};

class FrameFinder {
 public:
  // Appends the bytes and returns every frame now complete, in order. Never throws on any input.
  std::vector<FoundFrame> Feed(std::span<const std::uint8_t> bytes);

  // Bytes held back, waiting for the rest of a frame (or a magic split across reads).
  std::size_t Pending() const { return buffer_.size(); }

  void Clear() { buffer_.clear(); }

 private:
  enum class Candidate { Complete, Incomplete, NotAFrame };
  Candidate Examine(std::size_t at, FoundFrame* frame) const;
  std::size_t FindMagic(std::size_t from) const;

  Bytes buffer_;
};

}  // namespace kestro
