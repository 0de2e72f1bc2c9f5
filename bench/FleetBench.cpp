// kestro fleet's download over many simulated signs, each answering every request late as a
// cellular link would: the same fleet with one job and with many. The speed-up comes from
// overlapping the waits, not from the CPU, so its bound is the jobs, or fewer when the signs do
// not share out evenly (N equal signs in waves of J: ceil(N / J) waves). Peak memory is kestro's
// own (its maximum resident set, from wait4).
//
//   build/bench/fleet_bench [SIGNS] [JOBS] [LATENCY_MS]     (default 50 16 100)
// KESTRO and KESTRO_SIM in the environment name other executables (a Release build, say).

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/ChildTiming.h"
#include "sign/FileCommands.h"
#include "tests/support/FileContent.h"
#include "tests/support/SimProcess.h"
#include "tests/support/TempFolder.h"

namespace kestro::bench {
namespace {

namespace fs = std::filesystem;
using test::SimOptions;
using test::SimProcess;
using test::TempFolder;

constexpr int kFiles = 5;
constexpr std::size_t kFileBytes = 4096;

struct Run {
  double seconds = 0;
  double peakMiB = 0;
  int exitCode = -1;
  int signsOk = 0;
};

// Each sign's folder gets its files again before a run (a download deletes them).
void PutFiles(const std::vector<std::unique_ptr<TempFolder>>& folders) {
  for (const auto& folder : folders) {
    for (int file = 1; file <= kFiles; ++file) {
      const Bytes content = test::ContentPattern(kFileBytes, static_cast<std::uint8_t>(file));
      std::ofstream(*folder / test::DataFileName(file), std::ios::binary)
          .write(reinterpret_cast<const char*>(content.data()),
                 static_cast<std::streamsize>(content.size()));
    }
  }
}

int CountOk(const fs::path& jsonLines) {
  std::ifstream in(jsonLines);
  int ok = 0;
  for (std::string line; std::getline(in, line);) {
    ok += line.find("\"ok\":true") != std::string::npos ? 1 : 0;
  }
  return ok;
}

Run RunFleet(const std::string& kestro, const fs::path& inventory, int jobs, const fs::path& out) {
  const fs::path lines = out.string() + ".jsonl";
  const std::vector<std::string> args{
      kestro,     "fleet", inventory.string(), "--jobs", std::to_string(jobs), "--json",
      "download", "--out", out.string()};
  const ChildTiming child = TimeChild(args, lines.string());
  Run run;
  run.seconds = child.seconds;
  run.peakMiB = child.peakMiB;
  run.exitCode = child.exitCode;
  run.signsOk = CountOk(lines);
  return run;
}

std::string Executable(const char* variable, const std::string& built) {
  const char* given = std::getenv(variable);
  return given != nullptr ? given : built;
}

void Print(int jobs, int signs, const Run& run) {
  std::printf("--jobs %-3d %7.2f s  %d of %d signs ok (exit %d)  peak RSS %.1f MiB\n", jobs,
              run.seconds, run.signsOk, signs, run.exitCode, run.peakMiB);
}

}  // namespace
}  // namespace kestro::bench

int main(int argc, char** argv) {
  using namespace kestro::bench;
  const int signs = argc > 1 ? std::atoi(argv[1]) : 50;
  const int jobs = argc > 2 ? std::atoi(argv[2]) : 16;
  const int latencyMs = argc > 3 ? std::atoi(argv[3]) : 100;
  const std::string kestro = Executable("KESTRO", KESTRO_BINARY_DIR "/cli/kestro");

  TempFolder work("kestro-fleet-bench");
  std::vector<std::unique_ptr<TempFolder>> folders;
  std::vector<std::unique_ptr<SimProcess>> sims;
  std::ofstream inventory(work / "inventory.txt");
  for (int i = 0; i < signs; ++i) {
    folders.push_back(std::make_unique<TempFolder>("kestro-fleet-bench-sign"));
    auto sim = std::make_unique<SimProcess>(SimOptions()
                                                .Data(folders.back()->Path().string())
                                                .Fault("latency:" + std::to_string(latencyMs)));
    if (!sim->Start()) {
      std::fprintf(stderr, "fleet_bench: %s\n", sim->Error().c_str());
      return 1;
    }
    inventory << "sign-" << i << " tcp:127.0.0.1:" << sim->Port() << "\n";
    sims.push_back(std::move(sim));
  }
  inventory.close();

  // Per sign: the factory block and the clock for the record, the list size, the list, each
  // file's stretches and its delete, each one latency late.
  const int exchanges = 4 + kFiles * (static_cast<int>(kFileBytes / kestro::kFileStretch) + 1);
  std::printf(
      "%d signs, %d files of %zu bytes each, every reply %d ms late: %d exchanges, "
      "floor %.1f s a sign\n",
      signs, kFiles, kFileBytes, latencyMs, exchanges, exchanges * latencyMs / 1000.0);
  PutFiles(folders);
  const Run one = RunFleet(kestro, work / "inventory.txt", 1, work / "one");
  Print(1, signs, one);
  PutFiles(folders);
  const Run many = RunFleet(kestro, work / "inventory.txt", jobs, work / "many");
  Print(jobs, signs, many);
  const double floorSeconds = exchanges * latencyMs / 1000.0;
  std::printf("one job: %.2f s a sign against its floor %.1f s, ratio %.3f\n", one.seconds / signs,
              floorSeconds, floorSeconds / (one.seconds / signs));

  const double speedUp = one.seconds / many.seconds;
  const int waves = (signs + jobs - 1) / jobs;
  const double bound = static_cast<double>(signs) / waves;
  std::printf(
      "speed-up %.2f; ratio to %d jobs %.3f; bound for %d equal signs in %d waves %.2f, "
      "ratio to it %.3f\n",
      speedUp, jobs, speedUp / jobs, signs, waves, bound, speedUp / bound);
  return one.signsOk == signs && many.signsOk == signs ? 0 : 1;
}
