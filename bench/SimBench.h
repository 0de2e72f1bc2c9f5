#pragma once
// End-to-end timing of the tool's own links against kestro-sim, for the bench programs: start
// the sign (tests/support/SimProcess), open a link to it as kestro does, time one exchange many
// times, and print the median beside its floor, the least time the schedule or the wire allows.
//
//   SimProcess sim(SimOptions().Pty().Baud(57600));
//   BenchLink serial = OpenSerialLink(sim, 10);
//   Row row{"serial 57600", "512-byte file read", TimeRuns(30, [&] { return Ask(serial, fr); }),
//           SerialFloor(10, 517)};
//   PrintRow(row);

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "link/CMyConnect.h"
#include "link/SerialPort.h"
#include "link/Socket.h"
#include "sign/SignRequest.h"
#include "tests/support/SimProcess.h"

namespace kestro::bench {

// A link to the simulated sign with what it works on; the link goes first.
struct BenchLink {
  std::unique_ptr<SerialPort> port;
  OwnedSocket socket;
  std::unique_ptr<CMyConnect> link;
  explicit operator bool() const { return link != nullptr; }
};

BenchLink OpenTcpLink(const test::SimProcess& sim, bool fixedSchedule);
BenchLink OpenSerialLink(const test::SimProcess& sim, std::int32_t delayMs);

// One Transact of the request; false (and a line on stderr) when it fails.
bool Ask(BenchLink& link, const SignRequest& request);

struct Timing {
  double medianMs = 0;
  double p90Ms = 0;
  int runs = 0;
  bool ok = false;  // every run succeeded
};
// Runs once() runs times (after one untimed warm-up run, unless told not to: a run that takes
// minutes needs none) and takes the median and 90th percentile.
Timing TimeRuns(int runs, const std::function<bool()>& once, bool warmUp = true);

struct Floor {
  double ms = 0;     // 0: nothing but the round trip
  const char* kind;  // "schedule", "wire" or "none"
};
// A socket link's fixed schedule: the reply delay before the first poll, once per exchange.
Floor SocketFloor(bool fixedSchedule, int exchanges);
// A serial link: the reply delay and the first poll's sleep, or the reply's line time at baud
// (8E1, 11 bits a byte) when that is longer, summed over the exchanges' reply sizes on the wire.
Floor SerialFloor(std::int32_t delayMs, int baud,
                  std::initializer_list<std::size_t> replyWireBytes);
double LineMs(std::size_t bytes, int baud);

struct Row {
  std::string link;
  std::string exchange;
  Timing timing;
  Floor floor;
  std::size_t replyBytes = 0;  // body bytes carried, for a throughput column; 0: none shown
};
void PrintHeader();
void PrintRow(const Row& row);

}  // namespace kestro::bench
