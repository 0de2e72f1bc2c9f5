// The simulator's frame finder, and the request handler behind it, fed arbitrary bytes in
// arbitrary pieces. Every frame it reports must be whole, and every good one must get exactly
// one reply frame from Handle.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "link/CommandFrame.h"
#include "link/CommandPayload.h"
#include "link/Crc16.h"
#include "sim/FrameFinder.h"
#include "sim/Handle.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kestro;
  static constexpr SignSeconds kNow = 1'700'000'000;
  FrameFinder finder;
  SignState state = FreshSignState();
  MemoryFiles files;
  files.Put("DAT00001.CSV", Bytes(700, 'x'));
  FaultPlan faults;
  SignContext context{files, faults, kNow, {}};

  // The first byte of each piece says how many bytes follow in it, as reads would cut them.
  std::size_t at = 0;
  while (at < size) {
    const std::size_t piece = std::min<std::size_t>(data[at] % 64 + 1, size - at - 1);
    ++at;
    for (const FoundFrame& frame : finder.Feed({data + at, piece})) {
      Check(frame.payload.size() >= kPayloadHeaderSize);
      Check(ReadLe16(frame.payload.data()) == frame.payload.size());
      Check(frame.crcOk == (Crc16(frame.payload) == frame.receivedCrc));
      if (!frame.crcOk) continue;
      const auto request = ParseCommandPayload(frame.payload);
      Check(request.has_value());
      const Bytes reply = Handle(state, *request, context);
      Check(reply.size() >= 5 && ReadLe16(reply.data()) == reply.size() - 2);
      Check(Crc16(reply.data(), reply.size() - 2) == ReadBe16(reply.data() + reply.size() - 2));
    }
    at += piece;
    Check(finder.Pending() <= kMaxPayloadLength + 6);
  }
  return 0;
}
