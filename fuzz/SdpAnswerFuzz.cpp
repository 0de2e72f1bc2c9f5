// The SDP answers a Bluetooth device gives ConnectBluetooth, in parts as they arrive, and the
// search for the serial-port channel in the joined attribute lists.
// Input: chunks, each a length byte followed by that many bytes of one answer PDU (transaction
// ids 1, 2, ... as ConnectBluetooth asks them).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzCheck.h"
#include "link/SdpSerialPort.h"

using kestro::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kestro;
  Bytes lists;
  std::uint16_t transaction = 1;
  std::size_t at = 0;
  while (at < size) {
    const std::size_t chunk = std::min<std::size_t>(data[at], size - at - 1);
    ++at;
    const SdpAnswerPart part = ParseSdpAnswer(data + at, chunk, transaction++);
    at += chunk;
    if (!part.ok) {
      Check(!part.error.empty());
      break;
    }
    Check(part.continuation.size() <= kSdpMaxContinuation);
    Check(part.attributeLists.size() < chunk);
    lists.insert(lists.end(), part.attributeLists.begin(), part.attributeLists.end());
    if (part.continuation.empty()) break;
  }
  const std::uint8_t channel = FindRfcommChannel(lists);
  Check(channel <= 30);
  // The search also takes raw bytes that never were an answer.
  Check(FindRfcommChannel(Bytes(data, data + size)) <= 30);
  return 0;
}
