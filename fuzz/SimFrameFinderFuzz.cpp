// The simulated sign as a client's bytes reach it: the frame finder, the request handler, the
// fault plan that shapes each reply, and the state it keeps. Every frame found must be whole;
// every reply that no wire fault bent must be a good ReplyFrame, as long as the command's
// answer when the sign accepts the request.
//
// Input: byte 0 picks the mode (bit 0: repair, bit 1: a TCP client that greets first, bit 2:
// socket fill after each repaired frame); byte 1 the number of faults (0-3), each then three
// bytes (kind, value, target); the rest is the stream.
//  - raw mode: pieces, each a length byte and that many stream bytes, as reads cut them;
//  - repair mode: requests, each a length byte and that many payload bytes; the harness writes
//    the payload's length field and the frame's CRC, so mutations of the command and its data
//    reach the handler instead of dying in the frame check.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "link/CommandFrame.h"
#include "link/CommandPayload.h"
#include "link/Crc16.h"
#include "sim/FrameFinder.h"
#include "sim/Handle.h"
#include "sim/SignCommands.h"
#include "sim/SignSim.h"
#include "sim/StateFile.h"

using kestro::fuzz::Check;

namespace {

using namespace kestro;

constexpr std::array<const char*, 9> kFaultNames = {"silent", "bad-crc",   "bad-length",
                                                    "stray",  "split",     "latency",
                                                    "status", "read-fail", "refuse-delete"};
constexpr std::array<const char*, 10> kTargets = {
    "", "RW", "RF", "RR", "FLA", "FR", "FD", "WBT", "DAT00001.CSV", "\\DirList.Tmp"};

// A fault as the command line would give it; ParseFault decides whether it is one.
FaultPlan PlanFrom(const std::uint8_t* data, std::size_t size, std::size_t& at) {
  std::vector<Fault> faults;
  const std::size_t count = at < size ? data[at++] % 4 : 0;
  for (std::size_t i = 0; i < count && at + 3 <= size; ++i, at += 3) {
    std::string text = kFaultNames[data[at] % kFaultNames.size()];
    if (data[at + 1] != 0xFF) text += ":" + std::to_string(data[at + 1]);
    const char* target = kTargets[data[at + 2] % kTargets.size()];
    if (*target) text += std::string("@") + target;
    std::string error;
    if (auto fault = ParseFault(text, error)) {
      faults.push_back(*fault);
    } else {
      Check(!error.empty() && error.find('\n') == std::string::npos);
    }
  }
  return FaultPlan(std::move(faults));
}

bool WellFormed(const Bytes& reply) {
  return reply.size() >= 5 && ReadLe16(reply.data()) == reply.size() - 2 &&
         Crc16(reply.data(), reply.size() - 2) == ReadBe16(reply.data() + reply.size() - 2);
}

// The n the tool expects for this request; 0 when the request cannot be valid.
std::size_t ExpectedLength(const Bytes& payload) {
  const auto request = ParseCommandPayload(payload);
  if (!request) return 0;
  const SignCommand* command = FindSignCommand(request->command);
  if (!command) return 0;
  if (command->replyLength != 0) return command->replyLength;
  if (request->data.size() < request->dataLength + 6u) return 0;
  return ReadLe16(request->data.data() + request->dataLength + 4) + 3u;
}

// What a well-formed reply to this payload may look like.
void CheckReply(const Bytes& payload, const Delivery& delivery) {
  const bool bent = delivery.applied.find("bad-") != std::string::npos ||
                    delivery.applied.find("stray") != std::string::npos;
  if (bent) return;
  Check(WellFormed(delivery.bytes));
  Check(delivery.splitAt < delivery.bytes.size());
  const std::size_t n = delivery.bytes.size() - 2;
  const std::size_t expected = ExpectedLength(payload);
  if (delivery.bytes[2] == 0) {
    Check(n == expected);  // accepted: the full answer
  } else {
    Check(n == 3 || n == expected);  // refused: status alone, or at full length
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static constexpr SignSeconds kNow = 1'700'000'000;
  if (size < 2) return 0;
  const std::uint8_t mode = data[0];
  std::size_t at = 1;
  FaultPlan plan = PlanFrom(data, size, at);

  MemoryFiles files;
  files.Put("DAT00001.CSV", Bytes(700, 'x'));
  files.Put("DAT00002.CSV", Bytes(20, 'y'));
  files.Put("LOG.TXT", Bytes(3, 'z'));
  SignLog log;
  // Whatever state a request leaves, the state file must carry it across a restart.
  SignSim sim(FreshSignState(), files, std::move(plan), log, [](const SignState& state) {
    std::string error;
    const auto back = ParseSignState(SignStateText(state), error);
    Check(back.has_value() && *back == state);
  });
  sim.Connected((mode & 2) != 0);

  if (mode & 1) {
    while (at < size) {
      std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
      ++at;
      Bytes payload(data + at, data + at + length);
      at += length;
      if (payload.size() < kPayloadHeaderSize) payload.resize(kPayloadHeaderSize, 0);
      WriteLe16(payload.data(), static_cast<std::uint16_t>(payload.size()));
      Bytes frame = MakeCommandFrame(payload);
      if (mode & 4) frame.insert(frame.end(), SocketFillLength(frame.size()), 0);
      const auto deliveries = sim.Receive(frame, kNow);
      Check(deliveries.size() <= 1);
      for (const Delivery& delivery : deliveries) CheckReply(payload, delivery);
    }
    return 0;
  }

  FrameFinder finder;
  while (at < size) {
    const std::size_t piece = std::min<std::size_t>(data[at] % 64 + 1, size - at - 1);
    ++at;
    const std::span<const std::uint8_t> bytes(data + at, piece);
    at += piece;
    for (const FoundFrame& frame : finder.Feed(bytes)) {
      Check(frame.payload.size() >= kPayloadHeaderSize);
      Check(ReadLe16(frame.payload.data()) == frame.payload.size());
      Check(frame.crcOk == (Crc16(frame.payload) == frame.receivedCrc));
      if (frame.crcOk) Check(ParseCommandPayload(frame.payload).has_value());
    }
    Check(finder.Pending() <= kMaxPayloadLength + 6);
    for (const Delivery& delivery : sim.Receive(bytes, kNow)) Check(!delivery.bytes.empty());
  }
  return 0;
}
