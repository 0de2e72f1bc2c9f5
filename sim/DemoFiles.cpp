#include "sim/DemoFiles.h"

#include <cstdio>
#include <fstream>

namespace kestro {
namespace {

// A small generator of our own, so the files are the same on every machine and library.
class Lcg {
 public:
  explicit Lcg(std::uint32_t seed) : state_((seed * 2654435761u) ^ 0x9E3779B9u) {
    for (int i = 0; i < 4; ++i) Next(1);  // stir, so neighbouring seeds part ways
  }
  std::uint32_t Next(std::uint32_t bound) {
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) % bound;
  }

 private:
  std::uint32_t state_;
};

constexpr const char* kHeader = "Date,Time,Speed,Limit,Direction\r\n";

Bytes TrafficRecords(int index) {
  Lcg random(static_cast<std::uint32_t>(index));
  // From a handful of passing cars to a busy day: several stretches of 512 bytes.
  // Every fourth file, the first among them, fits one 512-byte stretch.
  const std::uint32_t rows = index % 4 == 1 ? 3 + random.Next(9) : 12 + random.Next(110);
  const int day = 1 + (index - 1) % 28;
  std::string text = kHeader;
  std::uint32_t second = 6 * 3600 + random.Next(3600);
  char line[64];
  for (std::uint32_t i = 0; i < rows && second < 86400; ++i) {
    const unsigned speed = 18 + random.Next(45);
    std::snprintf(line, sizeof line, "2026-11-%02d,%02u:%02u:%02u,%u,30,%c\r\n", day, second / 3600,
                  second / 60 % 60, second % 60, speed, random.Next(2) ? 'O' : 'S');
    text += line;
    second += 20 + random.Next(400);
  }
  return Bytes(text.begin(), text.end());
}

Bytes Text(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

}  // namespace

std::vector<DemoFile> MakeDemoFiles(int count) {
  std::vector<DemoFile> files;
  char name[24];
  for (int i = 1; i <= count; ++i) {
    std::snprintf(name, sizeof name, "DAT%05d.CSV", i);
    files.push_back({name, TrafficRecords(i)});
  }
  files.push_back({"data.csv", Text("Date,Time,Speed\r\n2026-11-01,08:00:00,31\r\n")});
  files.push_back(
      {"LOG.TXT", Text("2026-11-01 06:00:00 power on\r\n2026-11-01 06:00:02 radar ok\r\n")});
  return files;
}

bool SeedDemoFiles(const std::filesystem::path& folder, int count, std::string& error) {
  for (const auto& file : MakeDemoFiles(count)) {
    std::ofstream out(folder / file.name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.content.data()),
              static_cast<std::streamsize>(file.content.size()));
    out.close();
    if (!out) {
      error = "cannot write " + (folder / file.name).string();
      return false;
    }
  }
  return true;
}

}  // namespace kestro
