// The link against kestro-sim, in one run: a status-only exchange, a 512-byte file read and a
// configuration read, on loopback TCP (the readiness wait and the fixed schedule) and on a
// pseudo-terminal paced at 57600 baud 8E1. Each median is printed with its floor and the ratio.
//
//   build/bench/link_bench [RUNS]     (RUNS scales the repetitions; default 1)

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/SimBench.h"
#include "link/CommandPayload.h"
#include "link/Exchange.h"
#include "sign/ConfigRead.h"
#include "sign/FileCommands.h"
#include "tests/support/TempFolder.h"

namespace kestro::bench {
namespace {

constexpr int kBaud = 57600;
constexpr std::int32_t kSerialDelayMs = kDefaultReplyDelayMs;  // a new link's reply delay
constexpr std::size_t kStretch = 512;
const char* const kFileName = "BENCH.CSV";

struct Exchanges {
  // A setting sent again with the value the sign holds: answered by its status alone, and the
  // simulated sign has nothing to save, so the time is the link's.
  SignRequest status{MakeCommandPayload("WrH", Bytes{0x07}), 3};
  SignRequest fileRead;
  std::vector<SignRequest> config;
  Exchanges() {
    const std::string name = kFileName;
    fileRead = FileReadRequest(Bytes(name.begin(), name.end()), 0, kStretch);
    for (const auto& step : kConfigReadSteps) config.push_back(ConfigBlockRequest(step));
  }
  std::size_t ConfigWire(std::size_t i) const {
    return static_cast<std::size_t>(config[i].replyLength) + 2;
  }
};

bool AskAll(BenchLink& link, const std::vector<SignRequest>& requests) {
  for (const SignRequest& r : requests)
    if (!Ask(link, r)) return false;
  return true;
}

void RunSocket(const test::SimProcess& sim, bool fixed, int scale, const Exchanges& x) {
  BenchLink link = OpenTcpLink(sim, fixed);
  if (!link) return;
  const std::string name = fixed ? "tcp fixed schedule" : "tcp readiness wait";
  const int runs = (fixed ? 50 : 500) * scale;
  PrintRow({name, "status-only", TimeRuns(runs, [&] { return Ask(link, x.status); }),
            SocketFloor(fixed, 1)});
  PrintRow({name, "512-byte file read", TimeRuns(runs, [&] { return Ask(link, x.fileRead); }),
            SocketFloor(fixed, 1), kStretch});
  PrintRow({name, "configuration read", TimeRuns(runs / 2, [&] { return AskAll(link, x.config); }),
            SocketFloor(fixed, static_cast<int>(x.config.size()))});
}

void RunSerial(const test::SimProcess& sim, int scale, const Exchanges& x) {
  BenchLink link = OpenSerialLink(sim, kSerialDelayMs);
  if (!link) return;
  const std::string name = "serial 57600, delay " + std::to_string(kSerialDelayMs);
  const int runs = 30 * scale;
  PrintRow({name, "status-only", TimeRuns(runs, [&] { return Ask(link, x.status); }),
            SerialFloor(kSerialDelayMs, kBaud, {5})});
  PrintRow({name, "512-byte file read", TimeRuns(runs, [&] { return Ask(link, x.fileRead); }),
            SerialFloor(kSerialDelayMs, kBaud, {kStretch + 5}), kStretch});
  PrintRow(
      {name, "configuration read", TimeRuns(runs, [&] { return AskAll(link, x.config); }),
       SerialFloor(kSerialDelayMs, kBaud, {x.ConfigWire(0), x.ConfigWire(1), x.ConfigWire(2)})});
}

int Main(int scale) {
  test::TempFolder data("link-bench");
  data.Write(kFileName, std::string(8 * kStretch, 'x'));
  const Exchanges x;

  test::SimProcess tcp(test::SimOptions().Data(data.Path().string()));
  if (!tcp.Start()) {
    std::fprintf(stderr, "bench: kestro-sim: %s\n", tcp.Error().c_str());
    return 1;
  }
  test::SimProcess pty(test::SimOptions().Pty().Baud(kBaud).Data(data.Path().string()));
  if (!pty.Start()) {
    std::fprintf(stderr, "bench: kestro-sim: %s\n", pty.Error().c_str());
    return 1;
  }
  PrintHeader();
  RunSocket(tcp, false, scale, x);
  RunSocket(tcp, true, scale, x);
  RunSerial(pty, scale, x);
  return 0;
}

}  // namespace
}  // namespace kestro::bench

int main(int argc, char** argv) {
  kestro::PrepareSockets();
  const int scale = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
  return kestro::bench::Main(scale);
}
