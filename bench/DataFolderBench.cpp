// The sign's file commands over a data folder of many files: "FR" of one stretch and "FD" of
// one file, as the download asks them, after the "FLA" that lists the folder.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "link/CommandPayload.h"
#include "sim/DirectoryFiles.h"
#include "sim/Handle.h"

namespace kestro {
namespace {

namespace fs = std::filesystem;

std::string Name(std::int64_t i) {
  char name[16];
  std::snprintf(name, sizeof name, "D%07lld.CSV", static_cast<long long>(i));
  return name;
}

// A folder of count files of 1 KiB, removed when the benchmark ends.
class Folder {
 public:
  explicit Folder(std::int64_t count) {
    char pattern[] = "/tmp/kestro-bench-XXXXXX";
    path_ = ::mkdtemp(pattern);
    for (std::int64_t i = 0; i < count; ++i) Put(Name(i));
  }
  ~Folder() { fs::remove_all(path_); }
  void Put(const std::string& name) const {
    std::ofstream(path_ / name, std::ios::binary) << std::string(1024, 'x');
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

Bytes FileRequest(const std::string& command, const std::string& name, bool withStretch) {
  Bytes data(name.begin(), name.end());
  if (withStretch) {
    const Bytes stretch = {0x00, 0x02, 0x00, 0x00, 0x00, 0x02};  // offset 512, count 512
    data.insert(data.end(), stretch.begin(), stretch.end());
  }
  return MakeCommandPayload(command, data, kKindFile, static_cast<std::uint16_t>(name.size()));
}

// A sign serving a folder of count files, which it has listed ("FLA") as the download asks first.
struct ListedSign {
  explicit ListedSign(std::int64_t count) : folder(count), files(folder.Path()) {
    Ask(MakeCommandPayload("FLA", Bytes{'/'}, kKindFile));
  }
  Bytes Ask(const Bytes& payload) { return Handle(sign, *ParseCommandPayload(payload), context); }

  Folder folder;
  DirectoryFiles files;
  FaultPlan faults;
  SignState sign = FreshSignState();
  HandleContext context{files, faults, 0, {}};
};

void BM_ReadStretch(benchmark::State& state) {
  ListedSign listed(state.range(0));
  const Bytes payload = FileRequest("FR", Name(state.range(0) / 2), true);
  const auto request = *ParseCommandPayload(payload);
  for (auto _ : state) benchmark::DoNotOptimize(Handle(listed.sign, request, listed.context));
}
BENCHMARK(BM_ReadStretch)->Arg(30)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_DeleteFile(benchmark::State& state) {
  ListedSign listed(state.range(0));
  std::int64_t next = 0;
  for (auto _ : state) {
    const Bytes payload = FileRequest("FD", Name(next++ % state.range(0)), false);
    benchmark::DoNotOptimize(listed.Ask(payload));
    state.PauseTiming();
    listed.folder.Put(Name((next - 1) % state.range(0)));  // back for the next round, not timed
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DeleteFile)->Arg(30)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestro
