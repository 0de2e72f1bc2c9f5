// The reply scan fed arbitrary byte streams in arbitrary pieces, as reads deliver them.
// Input: byte 0 picks the expected length n and the drop rule; then chunks, each a length byte
// followed by that many stream bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzCheck.h"
#include "link/Crc16.h"
#include "link/Exchange.h"
#include "link/ReplyFrame.h"

using kestro::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kestro;
  if (size < 1) return 0;
  // Mostly short replies, where interesting streams are cheap to find; sometimes any n.
  const std::size_t n = (data[0] & 0x80) ? kMinReplyLength + (data[0] & 0x3F) * 9
                                         : kMinReplyLength + (data[0] & 0x1F);
  const LengthMismatchDrop drop = (data[0] & 0x40) ? kSocketDrop : kSerialDrop;
  ReplyAccumulator acc;
  std::uint8_t reply[kReplyBufferSize];
  LinkResult result = kLinkNoReply;
  std::size_t at = 1;
  while (at < size) {
    const std::size_t chunk = std::min<std::size_t>(data[at], size - at - 1);
    ++at;
    acc.Append(data + at, std::min(chunk, std::min(n + 2, acc.Space())));
    at += chunk;
    Check(acc.Size() <= kAccumulatorSize);
    if (acc.Scan(n, drop, reply, result)) {
      Check(ReadLe16(reply) == n);
      Check(Crc16(reply, n) == ReadBe16(acc.Data() + n));
      return 0;
    }
    Check(acc.Size() < n + 2);
    Check(result == kLinkNoReply || result == kLinkBadLength || result == kLinkBadCrc);
  }
  return 0;
}
