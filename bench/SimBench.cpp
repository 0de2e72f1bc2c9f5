/*
 * Opens a link to a simulated sign, times exchanges over it and prints the result as a table row.
 * Both openers only fill in a LinkDescription; Opened does the opening for them. Failures travel
 * as values: an empty BenchLink, false from Ask, then a Timing with ok unset, which PrintRow shows
 * as failed. The floors are worked out from constants and sizes, apart from the timing, and the
 * two meet in a Row.
 */
#include "bench/SimBench.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "link/CMyRs232.h"
#include "link/Exchange.h"
#include "link/LinkOpener.h"

namespace kestro::bench {

namespace {

// On failure the returned BenchLink holds no link and converts to false. Callers must test that
// before Ask, which uses link.link without a check.
BenchLink Opened(const LinkDescription& description) {
  BenchLink open;
  std::string failure;
  auto opened = OpenLinkTo(description, failure);
  if (!opened) {
    std::fprintf(stderr, "bench: %s\n", failure.c_str());
    return open;
  }
  open.port = std::move(opened->port);
  open.socket = std::move(opened->socket);
  open.link = std::move(opened->link);
  return open;
}

}  // namespace

BenchLink OpenTcpLink(const test::SimProcess& sim, bool fixedSchedule) {
  LinkDescription description;
  description.kind = LinkKind::Tcp;
  description.address = {127, 0, 0, 1};
  description.port = sim.Port();
  description.fixedSchedule = fixedSchedule;
  return Opened(description);
}

BenchLink OpenSerialLink(const test::SimProcess& sim, std::int32_t delayMs) {
  LinkDescription description;
  description.kind = LinkKind::Serial;
  description.device = sim.PtyPath();
  description.delayMs = delayMs;
  return Opened(description);
}

bool Ask(BenchLink& link, const SignRequest& request) {
  std::uint8_t reply[kReplyBufferSize];
  const LinkResult result =
      link.link->Transact(request.payload.data(), static_cast<std::int32_t>(request.payload.size()),
                          reply, request.replyLength);
  if (result != kLinkOk) std::fprintf(stderr, "bench: %s\n", LinkErrorText(result).c_str());
  return result == kLinkOk;
}

Timing TimeRuns(int runs, const std::function<bool()>& once, bool warmUp) {
  using Clock = std::chrono::steady_clock;
  Timing timing;
  timing.runs = runs;
  // A failed warm-up ends the timing as a failed run does: ok stays false and the times stay 0.
  if (warmUp && !once()) return timing;
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    if (!once()) return timing;
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  // For an even count this is the upper of the two middle times: 30 runs give ms[15], and the 90th
  // percentile below is ms[27]. runs must be at least 1.
  timing.medianMs = ms[ms.size() / 2];
  timing.p90Ms = ms[std::min(ms.size() - 1, ms.size() * 9 / 10)];
  timing.ok = true;
  return timing;
}

double LineMs(std::size_t bytes, int baud) {
  return static_cast<double>(bytes) * kSerialBitsPerByte * 1000.0 / baud;
}

Floor SocketFloor(bool fixedSchedule, int exchanges) {
  // With a floor of 0, PrintRow shows a dash for the ratio.
  if (!fixedSchedule) return {0, "none"};
  return {static_cast<double>(kDefaultReplyDelayMs) * exchanges, "schedule"};
}

Floor SerialFloor(std::int32_t delayMs, int baud,
                  std::initializer_list<std::size_t> replyWireBytes) {
  // The reply is on the line while the link sleeps; the first read finds what has come.
  const double schedule = static_cast<double>(std::max(delayMs, 0) + kSerialPollSleepMs);
  Floor floor{0, "schedule"};
  bool wire = false;
  for (const std::size_t bytes : replyWireBytes) {
    // 517 bytes at 57600 baud take 517 * 11 * 1000 / 57600, about 98.7 ms; the exchange counts as
    // that or the schedule, whichever is longer.
    const double line = LineMs(bytes, baud);
    floor.ms += std::max(schedule, line);
    // One reply slower than the schedule is enough to label the whole sum "wire".
    wire = wire || line > schedule;
  }
  if (wire) floor.kind = "wire";
  return floor;
}

void PrintHeader() {
  std::printf("%-22s %-20s %10s %10s %10s %-9s %7s %s\n", "link", "exchange", "median ms", "p90 ms",
              "floor ms", "floor", "ratio", "throughput");
}

void PrintRow(const Row& row) {
  if (!row.timing.ok) {
    std::printf("%-22s %-20s failed\n", row.link.c_str(), row.exchange.c_str());
    return;
  }
  char ratio[16] = "-";
  if (row.floor.ms > 0)
    std::snprintf(ratio, sizeof ratio, "%.3f", row.timing.medianMs / row.floor.ms);
  char throughput[64] = "";
  if (row.replyBytes > 0) {
    const double kbs = row.replyBytes / row.timing.medianMs;  // bytes per ms = KB/s
    if (row.floor.ms > 0)
      std::snprintf(throughput, sizeof throughput, "%.1f KB/s (floor %.1f)", kbs,
                    row.replyBytes / row.floor.ms);
    else
      std::snprintf(throughput, sizeof throughput, "%.1f KB/s", kbs);
  }
  std::printf("%-22s %-20s %10.3f %10.3f %10.3f %-9s %7s %s\n", row.link.c_str(),
              row.exchange.c_str(), row.timing.medianMs, row.timing.p90Ms, row.floor.ms,
              row.floor.kind, ratio, throughput);
  // Brings the row out at once even when stdout is a file or pipe and so fully buffered.
  std::fflush(stdout);
}

}  // namespace kestro::bench
