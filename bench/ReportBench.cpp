// The traffic report over a large download: one million rows in 50 files (about 30 MB), read,
// counted and turned into its JSON and HTML, in a process of its own so that its peak memory is
// its own. Printed against floors, what any report must do: read every byte and sort the speeds
// the percentiles need (for all vehicles and again by direction, as the report sorts them); its
// memory, a process that only reads the bytes plus those speeds (4 bytes a vehicle, twice). Times
// are the child's wall clock and its processor time (user + system), the latter steadier on a
// loaded machine.
//
// Then the same rows split in two periods at the middle file's date, with every table: the
// comparison of all vehicles and of each direction, hour by hour, hour by speed bin and the days
// of the week for all and for each period, as JSON, the page and the CSV files. Its floor sorts
// the speeds once for each grouping whose percentiles the report gives: all vehicles, the
// directions, the hours, weekdays and weekends, then the same within each period (eight sorts
// of every speed, in pieces); its memory floor is the plain report's.
//
//   report_bench [ROWS] [FILES]    (1000000 and 50 by default)

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/ChildTiming.h"
#include "report/ReportCsvFiles.h"
#include "report/ReportHtml.h"
#include "report/ReportJson.h"
#include "report/TrafficReport.h"

namespace {

namespace fs = std::filesystem;
using kestro::bench::ChildTiming;

constexpr double kTargetSeconds = 1.5;
constexpr double kTargetSplitSeconds = 2;
constexpr double kTargetMiB = 64;
constexpr int kSplitSorts = 8;
constexpr double kMiB = 1024.0 * 1024.0;

// Rows spread over the files as a sign writes them: a day a file, a vehicle every few seconds.
std::uintmax_t WriteFiles(const fs::path& folder, long rows, int files) {
  std::uintmax_t bytes = 0;
  std::uint32_t random = 12345;
  for (int f = 0; f < files; ++f) {
    char name[32];
    std::snprintf(name, sizeof name, "DAT%05d.CSV", f + 1);
    std::ofstream out(folder / name, std::ios::binary);
    std::string text = "Date,Time,Speed,Limit,Direction\r\n";
    const long count = rows / files + (f < rows % files ? 1 : 0);
    for (long i = 0; i < count; ++i) {
      random = random * 1664525u + 1013904223u;
      const long second = i * 86400 / count;
      char line[64];
      std::snprintf(line, sizeof line, "2026-%02d-%02d,%02ld:%02ld:%02ld,%u,30,%c\r\n", 1 + f / 28,
                    1 + f % 28, second / 3600, second / 60 % 60, second % 60,
                    15 + (random >> 8) % 50, (random >> 20) & 1 ? 'O' : 'S');
      text += line;
      if (text.size() > (1 << 20)) {
        out << text;
        bytes += text.size();
        text.clear();
      }
    }
    out << text;
    bytes += text.size();
  }
  return bytes;
}

// The 26th of 50 files, a day a file from 1 January: half the rows before it.
constexpr const char* kSplitDate = "2026-01-26";

// Every byte of the folder's files read, as any report must; their count.
std::uintmax_t ReadEveryByte(const fs::path& folder) {
  std::vector<char> buffer(256 * 1024);
  std::uintmax_t total = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::FILE* file = std::fopen(entry.path().c_str(), "rb");
    for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0;)
      total += got;
    std::fclose(file);
  }
  return total;
}

// The child's work: the whole report, or only reading the files' bytes (the floor).
int RunChild(const std::string& mode, const fs::path& folder, long rows) {
  if (mode == "--split-floor") {  // every speed sorted once a grouping, in pieces as they come
    std::uintmax_t total = ReadEveryByte(folder);
    std::vector<kestro::Centi> speeds(static_cast<std::size_t>(rows));
    for (int sort = 0; sort < kSplitSorts; ++sort) {
      std::uint32_t random = 12345 + static_cast<std::uint32_t>(sort);
      for (auto& speed : speeds)
        speed = static_cast<kestro::Centi>((random = random * 1664525u + 1013904223u) >> 20);
      const long pieces = sort % 4 == 2 ? 24 : 2;  // the hours; else two parts (directions ...)
      for (long piece = 0; piece < pieces; ++piece) {
        kestro::SortSpeeds(std::span(speeds).subspan(
            static_cast<std::size_t>(rows * piece / pieces),
            static_cast<std::size_t>(rows * (piece + 1) / pieces - rows * piece / pieces)));
      }
      total += static_cast<std::uintmax_t>(speeds[0]);
    }
    return total > 0 ? 0 : 1;
  }
  if (mode == "--split") {
    kestro::ReportOptions options;
    options.read.split = kestro::ParseDateText(kSplitDate);
    const kestro::ReportResult result = kestro::BuildTrafficReport({folder}, options);
    if (!result.report || !result.report->comparison) {
      std::fprintf(stderr, "%s\n", result.refusal.c_str());
      return 1;
    }
    const std::string json = kestro::DumpJson(kestro::ReportJson(*result.report));
    const std::string html = kestro::ReportHtml(*result.report);
    const kestro::CsvFilesResult csv =
        kestro::WriteReportCsvFiles(*result.report, folder.parent_path() / "tables");
    return json.empty() || html.empty() || !csv.problem.empty() ? 1 : 0;
  }
  if (mode == "--floor") {
    std::uintmax_t total = ReadEveryByte(folder);
    if (rows > 0) {  // the speeds of all vehicles, then of each direction, sorted
      std::vector<kestro::Centi> speeds(static_cast<std::size_t>(rows));
      std::uint32_t random = 12345;
      for (auto& speed : speeds)
        speed = static_cast<kestro::Centi>((random = random * 1664525u + 1013904223u) >> 20);
      std::vector<kestro::Centi> byDirection = speeds;
      const auto half = static_cast<std::size_t>(rows / 2);
      kestro::SortSpeeds(speeds);
      kestro::SortSpeeds(std::span(byDirection).first(half));
      kestro::SortSpeeds(std::span(byDirection).subspan(half));
      total += static_cast<std::uintmax_t>(speeds[0] + byDirection[0]);
    }
    return total > 0 ? 0 : 1;
  }
  const kestro::ReportResult result = kestro::BuildTrafficReport({folder}, {});
  if (!result.report) {
    std::fprintf(stderr, "%s\n", result.refusal.c_str());
    return 1;
  }
  const std::string json = kestro::DumpJson(kestro::ReportJson(*result.report));
  const std::string html = kestro::ReportHtml(*result.report);
  return json.empty() || html.empty() || result.report->all.vehicles == 0 ? 1 : 0;
}

ChildTiming Run(const char* self, const char* mode, const fs::path& folder, long rows) {
  const ChildTiming run =
      kestro::bench::TimeChild({self, mode, folder.string(), std::to_string(rows)});
  if (run.exitCode != 0) {
    std::fprintf(stderr, "report_bench: the %s run failed\n", mode);
    std::exit(1);
  }
  return run;
}

// The best of a few runs: the machine is shared, and the slowest runs say more about it.
ChildTiming Best(const char* self, const char* mode, const fs::path& folder, long rows, int runs) {
  ChildTiming best{1e9, 1e9, 1e9};
  for (int i = 0; i < runs; ++i) {
    const ChildTiming run = Run(self, mode, folder, rows);
    best.seconds = std::min(best.seconds, run.seconds);
    best.cpuSeconds = std::min(best.cpuSeconds, run.cpuSeconds);
    best.peakMiB = std::min(best.peakMiB, run.peakMiB);
  }
  return best;
}

// A run's time, processor time and memory against its floor's, and the targets.
void PrintAgainstFloor(const ChildTiming& run, const ChildTiming& floor, const std::string& what,
                       double targetSeconds, double memoryFloor) {
  std::printf("time    %7.3f s    floor %-19s %7.3f s    ratio %5.1f   target <= %.1f s: %s\n",
              run.seconds, what.c_str(), floor.seconds, run.seconds / floor.seconds, targetSeconds,
              run.seconds <= targetSeconds ? "met" : "MISSED");
  std::printf("cpu     %7.3f s    floor                     %7.3f s    ratio %5.1f\n",
              run.cpuSeconds, floor.cpuSeconds, run.cpuSeconds / floor.cpuSeconds);
  std::printf(
      "memory  %7.1f MiB  floor (reading + speeds)  %7.1f MiB  ratio %5.2f  target <= %.0f MiB: "
      "%s\n",
      run.peakMiB, memoryFloor, run.peakMiB / memoryFloor, kTargetMiB,
      run.peakMiB <= kTargetMiB ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && argv[1][0] == '-') return RunChild(argv[1], argv[2], std::atol(argv[3]));
  const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
  const int files = argc > 2 ? std::atoi(argv[2]) : 50;
  char pattern[] = "/tmp/kestro-report-bench-XXXXXX";
  const fs::path top = ::mkdtemp(pattern);
  const fs::path folder = top / "data";
  fs::create_directory(folder);
  const std::uintmax_t bytes = WriteFiles(folder, rows, files);
  const char* self = "/proc/self/exe";

  Best(self, "--floor", folder, 0, 1);  // the files into the page cache
  const ChildTiming reading = Best(self, "--floor", folder, 0, 3);
  const ChildTiming floor = Best(self, "--floor", folder, rows, 3);
  const ChildTiming report = Best(self, "--report", folder, rows, 3);
  const ChildTiming splitFloor = Best(self, "--split-floor", folder, rows, 3);
  const ChildTiming split = Best(self, "--split", folder, rows, 3);
  fs::remove_all(top);

  const double speedsMiB = 2.0 * rows * sizeof(kestro::Centi) / kMiB;
  const double memoryFloor = reading.peakMiB + speedsMiB;
  std::printf("%ld rows in %d files, %.1f MB\n", rows, files, bytes / 1e6);
  PrintAgainstFloor(report, floor, "(read, sort speeds)", kTargetSeconds, memoryFloor);
  std::printf("split at %s, every table (JSON, page, CSV files):\n", kSplitDate);
  PrintAgainstFloor(split, splitFloor, "(read, " + std::to_string(kSplitSorts) + " sorts)",
                    kTargetSplitSeconds, memoryFloor);
  return 0;
}
