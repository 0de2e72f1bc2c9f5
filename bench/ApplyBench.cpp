// kestro config apply's procedure against kestro-sim on a pseudo-terminal paced at 57600 baud
// 8E1: a settings file that differs from the sign in every group, applied with its read, backup,
// ten settings and read-back, timed against the sum of its exchanges' floors (per exchange the
// reply delay and the first poll's sleep, or the reply's line time when longer).
//
//   build/bench/apply_bench [RUNS]     (default 5)

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/SimBench.h"
#include "config/SettingGroups.h"
#include "sign/LinkSender.h"
#include "sign/SettingsApply.h"
#include "tests/support/TempFolder.h"

namespace kestro::bench {
namespace {

constexpr int kBaud = 57600;
constexpr std::int32_t kSerialDelayMs = 50;  // kestro's and the page's serial reply delay

// Every group changed, so that applying it after the original sends all ten.
SettingsFile ChangedInEveryGroup(SettingsFile file) {
  SignSettings& s = file.settings;
  s.schedule[3].on = !s.schedule[3].on;
  s.schedule[3].start = {6, 0};
  s.schedule[3].end = {7, 0};
  s.schedule[3].limitSpeed = 25;
  s.days[6] = !s.days[6];
  s.brightnessMode = s.brightnessMode == kBrightnessAuto ? kBrightnessFixed : kBrightnessAuto;
  s.brightnessLevel = 50;
  s.greenTime = s.greenTime == 20 ? 21 : 20;
  s.range = s.range == 3 ? 4 : 3;
  s.cosHorizontal = s.cosHorizontal == 20 ? 21 : 20;
  s.speedUnit = s.speedUnit == 'M' ? 'K' : 'M';
  s.cosVertical = s.cosVertical == 20 ? 21 : 20;
  s.cutSpeed = s.cutSpeed == 150 ? 151 : 150;
  s.limitMode = s.limitMode == 2 ? 3 : 2;
  return file;
}

// The exchanges of one apply that sends every group: read, ten settings, read-back.
Floor ApplyFloor() {
  constexpr std::size_t kRead[] = {25 + 2, 85 + 2, 13 + 2};  // RF, RW, RR with their CRC
  constexpr std::size_t kStatusOnly = 3 + 2;
  Floor floor{0, "schedule"};
  std::vector<std::size_t> replies(std::begin(kRead), std::end(kRead));
  replies.insert(replies.end(), kSettingGroups.size(), kStatusOnly);
  replies.insert(replies.end(), std::begin(kRead), std::end(kRead));
  for (const std::size_t bytes : replies) {
    const Floor one = SerialFloor(kSerialDelayMs, kBaud, {bytes});
    floor.ms += one.ms;
    if (std::string(one.kind) == "wire") floor.kind = "wire";
  }
  return floor;
}

int Main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  test::SimProcess sim(test::SimOptions().Pty().Baud(kBaud));
  if (!sim.Start()) {
    std::fprintf(stderr, "bench: kestro-sim: %s\n", sim.Error().c_str());
    return 1;
  }
  BenchLink link = OpenSerialLink(sim, kSerialDelayMs);
  if (!link) return 1;
  LinkSender sender(*link.link);
  const SnapshotRead read = ReadSignSnapshot(sender);
  if (read.result != kLinkOk) {
    std::fprintf(stderr, "bench: the sign was not read: %s\n", LinkErrorText(read.result).c_str());
    return 1;
  }
  // Two files that differ in every group; each run applies the one the sign does not hold.
  const SettingsFile original = SettingsFileOf(read.snapshot, "bench", 0);
  const SettingsFile files[] = {ChangedInEveryGroup(original), original};
  test::TempFolder backups("apply-bench-backups");
  ApplyOptions options;
  options.backupFolder = backups.Path();
  options.link = "bench";
  int next = 0;
  ApplyObserver quiet;
  const auto once = [&] {
    const ApplyResult result = ApplySettings(sender, files[next], options, quiet);
    next = 1 - next;
    if (result.ending != ApplyEnding::Applied || result.groups.size() != kSettingGroups.size()) {
      std::fprintf(stderr, "bench: the apply ended %s with %zu groups\n",
                   std::string(ApplyEndingKey(result.ending)).c_str(), result.groups.size());
      return false;
    }
    return true;
  };
  PrintHeader();
  PrintRow({"serial 57600, delay " + std::to_string(kSerialDelayMs), "apply, every group",
            TimeRuns(runs, once), ApplyFloor()});
  return 0;
}

}  // namespace
}  // namespace kestro::bench

int main(int argc, char** argv) {
  kestro::PrepareSockets();
  return kestro::bench::Main(argc, argv);
}
