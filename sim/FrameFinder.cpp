#include "sim/FrameFinder.h"

#include <algorithm>

#include "link/CommandFrame.h"
#include "link/CommandPayload.h"
#include "link/Crc16.h"

namespace kestro {
namespace {

constexpr std::size_t kMagicSize = kFrameMagic.size();
constexpr std::size_t kCrcSize = 2;

}  // namespace

std::size_t FrameFinder::FindMagic(std::size_t from) const {
  const auto it = std::search(buffer_.begin() + static_cast<std::ptrdiff_t>(from), buffer_.end(),
                              kFrameMagic.begin(), kFrameMagic.end());
  return static_cast<std::size_t>(it - buffer_.begin());
}

FrameFinder::Candidate FrameFinder::Examine(std::size_t at, FoundFrame* frame) const {
  const std::size_t available = buffer_.size() - at;
  if (available < kMagicSize + 2) return Candidate::Incomplete;
  const std::size_t length = ReadLe16(buffer_.data() + at + kMagicSize);
  // A length the tool can never send is a magic that happened to appear in garbage.
  if (length < kPayloadHeaderSize || length > kMaxPayloadLength) return Candidate::NotAFrame;
  if (available < kMagicSize + length + kCrcSize) return Candidate::Incomplete;
  const std::uint8_t* payload = buffer_.data() + at + kMagicSize;
  if (frame) {
    frame->payload.assign(payload, payload + length);
    frame->receivedCrc = ReadBe16(payload + length);
    frame->crcOk = Crc16(payload, length) == frame->receivedCrc;
  }
  return Candidate::Complete;
}

std::vector<FoundFrame> FrameFinder::Feed(std::span<const std::uint8_t> bytes) {
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  std::vector<FoundFrame> found;
  std::size_t start = 0;  // everything before start is consumed
  for (;;) {
    const std::size_t at = FindMagic(start);
    if (at == buffer_.size()) {
      // Keep a tail that could be the beginning of a magic split across reads.
      const std::size_t keep = std::min(buffer_.size() - start, kMagicSize - 1);
      start = buffer_.size() - keep;
      break;
    }
    FoundFrame frame;
    const Candidate candidate = Examine(at, &frame);
    if (candidate == Candidate::NotAFrame) {
      start = at + 1;
      continue;
    }
    if (candidate == Candidate::Incomplete) {
      // A stray magic with a long length must not hold back a whole frame that follows it.
      const std::size_t next = FindMagic(at + 1);
      FoundFrame later;
      if (next != buffer_.size() && Examine(next, &later) == Candidate::Complete && later.crcOk) {
        start = next;
        continue;
      }
      start = at;
      break;
    }
    if (frame.crcOk) {
      start = at + kMagicSize + frame.payload.size() + kCrcSize;
    } else {
      // The length may be the damaged part: look again right after this magic.
      start = at + 1;
    }
    found.push_back(std::move(frame));
  }
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start));
  return found;
}

}  // namespace kestro
