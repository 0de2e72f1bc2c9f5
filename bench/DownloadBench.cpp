// kestro download's procedure against kestro-sim: one data file copied and deleted, on loopback
// TCP (the readiness wait and the fixed schedule) and on a pseudo-terminal paced at 57600 baud
// 8E1. Each run is printed with its bytes/s and its share of the link's limit: on TCP what the
// fixed schedule allows (the reply delay once per exchange), on serial what the wire carries
// (11 bits a byte, every reply with its 5 framing bytes). On serial the download runs twice,
// with its record (the "RF" and "RBT" reads, the SHA-256 of every stretch, the two record files)
// and without, and the ratio of the two is printed; then the hashing alone, in ms per MiB.
//
//   build/bench/download_bench [BYTES] [SERIAL_BYTES]     (default 1048576 for both)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/SimBench.h"
#include "link/Exchange.h"
#include "link/LinkOpener.h"
#include "sign/Download.h"
#include "sign/FileCommands.h"
#include "sign/FileList.h"
#include "sign/LinkSender.h"
#include "sign/Sha256.h"
#include "tests/support/TempFolder.h"

namespace kestro::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kBaud = 57600;
constexpr std::int32_t kSerialDelayMs = kDefaultSerialDelayMs;  // kestro's and the page's
constexpr std::size_t kReplyFraming = 5;                        // length field, status byte, CRC
const char* const kFileName = "DAT00001.CSV";

// The replies of a download of one file, as sizes on the wire: list size, the list, each stretch,
// the delete.
std::vector<std::size_t> ReplyWireBytes(std::size_t fileBytes) {
  std::vector<std::size_t> wire{7 + 2, kListEntrySize + kReplyFraming};
  for (std::size_t at = 0; at < fileBytes; at += kFileStretch) {
    wire.push_back(std::min<std::size_t>(kFileStretch, fileBytes - at) + kReplyFraming);
  }
  wire.push_back(3 + 2);
  return wire;
}

Floor SerialDownloadFloor(std::size_t fileBytes) {
  Floor floor{0, "schedule"};
  for (const std::size_t bytes : ReplyWireBytes(fileBytes)) {
    const Floor one = SerialFloor(kSerialDelayMs, kBaud, {bytes});
    floor.ms += one.ms;
    if (std::string(one.kind) == "wire") floor.kind = "wire";
  }
  return floor;
}

std::string Content(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 31 + i / 97);
  return bytes;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One download over the link: the file put on the sign, copied and deleted, the copy compared.
class DownloadRun {
 public:
  DownloadRun(const test::TempFolder& sign, std::string content, bool record = true)
      : sign_(sign), content_(std::move(content)), record_(record) {}

  bool operator()(BenchLink& link) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(out_.Path(), ec)) fs::remove(entry.path(), ec);
    sign_.Write(kFileName, content_);
    LinkSender sender(*link.link);
    DownloadObserver quiet;
    DownloadOptions options;
    options.folder = out_.Path();
    options.record = record_;
    const DownloadOutcome outcome = RunDownload(sender, quiet, options);
    if (!outcome.Complete() || outcome.files.size() != 1) {
      std::fprintf(stderr, "bench: the download did not complete\n");
      return false;
    }
    if (ReadAll(out_ / kFileName) != content_) {
      std::fprintf(stderr, "bench: the copy differs from the sign's file\n");
      return false;
    }
    return true;
  }

 private:
  const test::TempFolder& sign_;
  std::string content_;
  bool record_;
  test::TempFolder out_{"download-bench-out"};
};

void Report(const Row& row, const Floor& limit) {
  PrintRow(row);
  if (!row.timing.ok) return;
  const double perSecond = row.replyBytes * 1000.0 / row.timing.medianMs;
  const double limitPerSecond = row.replyBytes * 1000.0 / limit.ms;
  std::printf("  %s: %.0f bytes/s, limit (%s) %.0f bytes/s, ratio %.3f\n", row.link.c_str(),
              perSecond, limit.kind, limitPerSecond, perSecond / limitPerSecond);
  std::fflush(stdout);
}

bool RunTcp(const test::TempFolder& sign, std::size_t bytes) {
  test::SimProcess sim(test::SimOptions().Data(sign.Path().string()));
  if (!sim.Start()) {
    std::fprintf(stderr, "bench: kestro-sim: %s\n", sim.Error().c_str());
    return false;
  }
  const int exchanges = static_cast<int>(ReplyWireBytes(bytes).size());
  const std::string what = std::to_string(bytes) + "-byte download";
  const Floor schedule = SocketFloor(true, exchanges);
  for (const bool fixed : {false, true}) {
    BenchLink link = OpenTcpLink(sim, fixed);
    if (!link) return false;
    DownloadRun once(sign, Content(bytes));
    // The fixed schedule's run takes the reply delay per stretch: once is enough.
    const Timing timing = fixed ? TimeRuns(
                                      1, [&] { return once(link); }, false)
                                : TimeRuns(3, [&] { return once(link); });
    Report({fixed ? "tcp fixed schedule" : "tcp readiness wait", what, timing,
            SocketFloor(fixed, exchanges), bytes},
           schedule);
  }
  return true;
}

bool RunSerial(const test::TempFolder& sign, std::size_t bytes) {
  test::SimProcess sim(test::SimOptions().Pty().Baud(kBaud).Data(sign.Path().string()));
  if (!sim.Start()) {
    std::fprintf(stderr, "bench: kestro-sim: %s\n", sim.Error().c_str());
    return false;
  }
  BenchLink link = OpenSerialLink(sim, kSerialDelayMs);
  if (!link) return false;
  const Floor wire = SerialDownloadFloor(bytes);
  double ms[2] = {};
  for (const bool record : {false, true}) {
    DownloadRun once(sign, Content(bytes), record);
    const Timing timing = TimeRuns(
        1, [&] { return once(link); }, false);
    Report({"serial 57600, delay " + std::to_string(kSerialDelayMs) +
                (record ? ", record" : ", no record"),
            std::to_string(bytes) + "-byte download", timing, wire, bytes},
           wire);
    if (!timing.ok) return false;
    ms[record] = timing.medianMs;
  }
  std::printf("  serial: with the record %.0f ms, without %.0f ms, ratio %.4f\n", ms[1], ms[0],
              ms[1] / ms[0]);
  return true;
}

// The SHA-256 as the download feeds it, one 512-byte stretch at a time.
void ReportHashing() {
  constexpr std::size_t kMiB = 1024 * 1024;
  constexpr int kRounds = 16;
  const std::string content = Content(kMiB);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(content.data());
  const auto start = std::chrono::steady_clock::now();
  std::string digest;
  for (int round = 0; round < kRounds; ++round) {
    Sha256 hash;
    for (std::size_t at = 0; at < kMiB; at += kFileStretch) hash.Update(bytes + at, kFileStretch);
    digest = hash.Hex();
  }
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("  sha256 in 512-byte stretches: %.2f ms per MiB (%s...)\n", ms / kRounds,
              digest.substr(0, 8).c_str());
}

std::size_t SizeArgument(int argc, char** argv, int index) {
  if (argc <= index) return 1024 * 1024;
  return static_cast<std::size_t>(std::max(1L, std::atol(argv[index])));
}

int Main(int argc, char** argv) {
  const std::size_t tcpBytes = SizeArgument(argc, argv, 1);
  const std::size_t serialBytes = SizeArgument(argc, argv, 2);
  test::TempFolder sign("download-bench-sign");
  PrintHeader();
  ReportHashing();
  if (!RunTcp(sign, tcpBytes)) return 1;
  if (!RunSerial(sign, serialBytes)) return 1;
  return 0;
}

}  // namespace
}  // namespace kestro::bench

int main(int argc, char** argv) {
  kestro::PrepareSockets();
  return kestro::bench::Main(argc, argv);
}
