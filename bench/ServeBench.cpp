// What kestro serve adds to the sign's procedures, against kestro-sim on loopback TCP with the
// readiness wait (kestro's default link):
//   - a status-only exchange (the clock set, "WBT") through POST /api/clock against the same
//     exchange in this process: the time the server adds per exchange, p50 and p90 (target at
//     most 1 ms);
//   - a 1 MiB download through the server (POST /api/download until its event stream ends)
//     against kestro download's procedure in this process, as throughput (target at least 0.95);
//   - the same download while 100 clients, connected beforehand as open pages are, poll GET
//     /api/operations/ID as fast as they can
//     (target: the download's time within 5 % of the quiet server's);
//   - the server's peak resident memory over all of it (from wait4).
// Every HTTP client keeps its connection, as a browser does.
//
//   build/bench/serve_bench [EXCHANGES] [DOWNLOADS] [MIB]     (default 300, 5 and 1)
//
// KESTRO and KESTRO_SIM in the environment name other executables (a Release build, say).

#include <httplib.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "bench/SimBench.h"
#include "link/ReplyFrame.h"
#include "sign/ClockCommands.h"
#include "sign/DownloadRun.h"
#include "sign/LinkSender.h"
#include "sign/SendSetting.h"
#include "tests/support/TempFolder.h"

namespace kestro::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

// The file's size: 1 MiB unless the third argument names other MiB.
std::size_t fileBytes = 1024 * 1024;
constexpr int kPollers = 100;
constexpr auto kStartLimit = std::chrono::seconds(20);
const char* const kFileName = "DAT00001.CSV";
const char* const kClockText = "2026-12-17T10:00:00";

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

struct Spread {
  double p50 = 0;
  double p90 = 0;
};

Spread SpreadOf(std::vector<double> ms) {
  if (ms.empty()) return {};
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 9 / 10)]};
}

std::string Content(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 31 + i / 97);
  return bytes;
}

// kestro serve as a child of this process: its address and token from its first line; stopped
// with Ctrl-C's signal, its peak memory from wait4.
class Server {
 public:
  explicit Server(const fs::path& data) {
    int out[2];
    if (::pipe(out) != 0) return;
    const std::string kestro = Executable();
    std::fflush(stdout);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::close(out[0]);
      ::close(out[1]);
      ::execl(kestro.c_str(), kestro.c_str(), "serve", "--data", data.c_str(), nullptr);
      std::_Exit(127);
    }
    ::close(out[1]);
    std::string line;
    char c = 0;
    while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(out[0]);
    const auto colon = line.rfind(':');
    const auto token = line.find("?token=");
    if (colon == std::string::npos || token == std::string::npos) return;
    port_ = std::atoi(line.c_str() + colon + 1);
    token_ = line.substr(token + 7);
  }
  ~Server() { Stop(); }

  bool Ready() const { return port_ > 0; }

  std::unique_ptr<httplib::Client> Client() const {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client->set_keep_alive(true);
    // A request's head and body go out at once, not one delayed acknowledgement apart.
    client->set_tcp_nodelay(true);
    client->set_read_timeout(60, 0);
    client->set_bearer_token_auth(token_.c_str());
    return client;
  }

  // Its peak resident memory so far, in MiB (VmHWM).
  double PeakMiB() const {
    FILE* status = std::fopen(("/proc/" + std::to_string(pid_) + "/status").c_str(), "r");
    double kib = 0;
    char line[256];
    while (status != nullptr && std::fgets(line, sizeof line, status) != nullptr) {
      if (std::sscanf(line, "VmHWM: %lf kB", &kib) == 1) break;
    }
    if (status != nullptr) std::fclose(status);
    return kib / 1024.0;
  }

  // SIGINT and the exit code; peakMiB from wait4.
  int Stop(double* peakMiB = nullptr) {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGINT);
    int status = 0;
    rusage usage{};
    ::wait4(pid_, &status, 0, &usage);
    pid_ = -1;
    if (peakMiB != nullptr) *peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  static std::string Executable() {
    const char* given = std::getenv("KESTRO");
    return given != nullptr ? given : KESTRO_BINARY_DIR "/cli/kestro";
  }

  pid_t pid_ = -1;
  int port_ = 0;
  std::string token_;
};

bool Post(httplib::Client& client, const std::string& path, const std::string& body, int wanted,
          std::string* answer = nullptr) {
  const auto result = client.Post(path, body, "application/json");
  if (!result || result->status != wanted) {
    std::fprintf(stderr, "bench: POST %s: %s\n", path.c_str(),
                 result ? result->body.c_str() : httplib::to_string(result.error()).c_str());
    return false;
  }
  if (answer != nullptr) *answer = result->body;
  return true;
}

// Clients polling an operation, as open pages do: connected, and each answered once, before the
// download starts, so that a round measures the polls and not a hundred handshakes.
class Pollers {
 public:
  Pollers(const Server& server, int count) {
    for (int i = 0; i < count; ++i) {
      threads_.emplace_back([this, &server] {
        // The clients stand for browsers on other machines: their own work here must not be
        // what slows the download, only the server's answering them. At the idle policy they
        // give the processor up to any other thread that wakes.
        const sched_param none{};
        sched_setscheduler(0, SCHED_IDLE, &none);
        const auto poller = server.Client();
        if (poller->Get("/api/link")) {
          ++ready_;
        } else {
          ++failed_;
        }
        std::string path;
        {
          std::unique_lock lock(mutex_);
          started_.wait(lock, [&] { return !id_.empty() || stopped_; });
          path = "/api/operations/" + id_;
        }
        while (!stopped_) {
          if (poller->Get(path)) ++count_;
        }
      });
    }
    const auto deadline = Clock::now() + kStartLimit;
    while (ready_ + failed_ < count && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~Pollers() {
    Stop();
    for (std::thread& thread : threads_) thread.join();
  }

  bool Ready() const { return ready_ == static_cast<int>(threads_.size()); }

  void Start(const std::string& id) {
    {
      const std::lock_guard lock(mutex_);
      id_ = id;
    }
    started_.notify_all();
  }
  // The polls answered so far.
  long Stop() {
    {
      const std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    started_.notify_all();
    return count_;
  }

 private:
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable started_;
  std::string id_;
  std::atomic<bool> stopped_ = false;
  std::atomic<int> ready_ = 0, failed_ = 0;
  std::atomic<long> count_ = 0;
};

// A download through the server into folder: its time from the POST to its event stream's end,
// with pollers (when given) polling its state meanwhile. Negative when it did not succeed.
double ServerDownload(const Server& server, const test::TempFolder& sign, const std::string& folder,
                      Pollers* pollers, long& polls) {
  sign.Write(kFileName, Content(fileBytes));
  const auto client = server.Client();
  const auto start = Clock::now();
  std::string started;
  if (!Post(*client, "/api/download", Json{{"folder", folder}}.dump(), 202, &started)) return -1;
  const std::string id = Json::parse(started)["operation"];
  std::string end;
  Clock::time_point finished;
  if (pollers != nullptr) pollers->Start(id);
  server.Client()->Get("/api/operations/" + id + "/events", [&](const char* data, size_t size) {
    end.append(data, size);
    const auto at = end.find("event: end\ndata: ");
    if (at == std::string::npos || end.find('\n', at + 17) == std::string::npos) return true;
    finished = Clock::now();
    end = end.substr(at + 17, end.find('\n', at + 17) - at - 17);
    return false;
  });
  polls = pollers != nullptr ? pollers->Stop() : 0;
  const Json result = Json::parse(end, nullptr, false);
  if (result.is_discarded() || result["state"] != "succeeded") {
    std::fprintf(stderr, "bench: the download through the server: %s\n", end.c_str());
    return -1;
  }
  return Ms(finished - start);
}

// kestro download's procedure in this process, on a link of its own.
double LocalDownload(BenchLink& link, const test::TempFolder& sign, const fs::path& folder) {
  sign.Write(kFileName, Content(fileBytes));
  fs::create_directories(folder);
  LinkSender sender(*link.link);
  DownloadObserver quiet;
  const auto start = Clock::now();
  const DownloadRun run = DownloadInto(sender, {folder, false, {"tcp", "127.0.0.1"}, {}}, quiet);
  const double ms = Ms(Clock::now() - start);
  return run.outcome.Complete() && run.outcome.files.size() == 1 ? ms : -1;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

int Run(int exchanges, int downloads) {
  test::TempFolder sign("serve-bench-sign");
  test::TempFolder data("serve-bench-data");
  test::SimProcess sim(test::SimOptions().Data(sign.Path().string()));
  if (!sim.Start()) {
    std::fprintf(stderr, "bench: kestro-sim: %s\n", sim.Error().c_str());
    return 1;
  }
  Server server(data.Path());
  if (!server.Ready()) {
    std::fprintf(stderr, "bench: kestro serve printed no address\n");
    return 1;
  }
  const auto client = server.Client();
  const std::string link = Json{{"tcp", "127.0.0.1:" + std::to_string(sim.Port())}}.dump();

  // The status exchange in this process (the server's link closed meanwhile), then through it.
  const SignRequest clockSet = ClockSetRequest(*ClockFromText(kClockText));
  const std::string clockBody = Json{{"set", kClockText}}.dump();
  std::vector<double> local, served;
  {
    BenchLink own = OpenTcpLink(sim, false);
    if (!own) return 1;
    LinkSender sender(*own.link);
    std::uint8_t reply[kReplyBufferSize] = {};
    std::uint8_t status = 0;
    for (int i = 0; i <= exchanges; ++i) {
      const auto start = Clock::now();
      if (SendSetting(sender, clockSet, reply, status) != kLinkOk) return 1;
      if (i > 0) local.push_back(Ms(Clock::now() - start));  // the first warms up
    }
  }
  if (!Post(*client, "/api/link", link, 200)) return 1;
  for (int i = 0; i <= exchanges; ++i) {
    const auto start = Clock::now();
    if (!Post(*client, "/api/clock", clockBody, 200)) return 1;
    if (i > 0) served.push_back(Ms(Clock::now() - start));
  }
  const Spread inProcess = SpreadOf(local);
  const Spread throughServer = SpreadOf(served);
  std::printf(
      "status-only exchange (\"WBT\"), %d runs: in-process p50 %.3f ms p90 %.3f ms; "
      "through /api/ p50 %.3f ms p90 %.3f ms\n",
      exchanges, inProcess.p50, inProcess.p90, throughServer.p50, throughServer.p90);
  std::printf("  added per exchange: p50 %.3f ms, p90 %.3f ms (target <= 1 ms: %s)\n",
              throughServer.p50 - inProcess.p50, throughServer.p90 - inProcess.p90,
              throughServer.p90 - inProcess.p90 <= 1.0 ? "met" : "missed");
  std::fflush(stdout);

  // The downloads by rounds, each round one of each, so that the machine's load changing over
  // the run weighs on all three alike.
  std::vector<double> localDownloads, quiet, loaded;
  long polls = 0, pollsAll = 0;
  for (int i = 0; i < downloads; ++i) {
    if (!client->Delete("/api/link")) return 1;
    {
      BenchLink own = OpenTcpLink(sim, false);
      if (!own) return 1;
      const double ms = LocalDownload(own, sign, data / ("local-" + std::to_string(i)));
      if (ms < 0) return 1;
      localDownloads.push_back(ms);
    }
    if (!Post(*client, "/api/link", link, 200)) return 1;
    double ms = ServerDownload(server, sign, "quiet-" + std::to_string(i), nullptr, polls);
    if (ms < 0) return 1;
    quiet.push_back(ms);
    Pollers pollers(server, kPollers);
    if (!pollers.Ready()) {
      std::fprintf(stderr, "bench: not every polling client reached the server\n");
      return 1;
    }
    ms = ServerDownload(server, sign, "polled-" + std::to_string(i), &pollers, polls);
    if (ms < 0) return 1;
    loaded.push_back(ms);
    pollsAll += polls;
    std::printf("round %d: local %.0f ms, server %.0f ms, polled %.0f ms\n", i + 1,
                localDownloads.back(), quiet.back(), ms);
  }
  const double localMs = Median(localDownloads);
  const double quietMs = Median(quiet);
  const double loadedMs = Median(loaded);
  const double mib = static_cast<double>(fileBytes) / (1024.0 * 1024.0);
  std::printf(
      "%.0f MiB download, median of %d: kestro download's procedure %.0f ms (%.0f KiB/s); "
      "through the server %.0f ms (%.0f KiB/s)\n",
      mib, downloads, localMs, mib * 1024 * 1000 / localMs, quietMs, mib * 1024 * 1000 / quietMs);
  std::printf("  throughput ratio %.3f (target >= 0.95: %s)\n", localMs / quietMs,
              localMs / quietMs >= 0.95 ? "met" : "missed");
  // On a loaded machine a run is slowed by whatever else runs then; the quickest of each is the
  // least disturbed.
  const double localBest = *std::min_element(localDownloads.begin(), localDownloads.end());
  const double quietBest = *std::min_element(quiet.begin(), quiet.end());
  const double loadedBest = *std::min_element(loaded.begin(), loaded.end());
  std::printf(
      "  quickest of each: %.0f ms, %.0f ms, polled %.0f ms: throughput ratio %.3f, "
      "polled time ratio %.3f\n",
      localBest, quietBest, loadedBest, localBest / quietBest, loadedBest / quietBest);
  std::printf("the same while %d clients poll GET /api/operations/ID: %.0f ms, %.0f polls/s\n",
              kPollers, loadedMs, pollsAll * 1000.0 / std::max(1.0, loadedMs * downloads));
  std::printf("  time ratio to the quiet server %.3f (target <= 1.05: %s)\n", loadedMs / quietMs,
              loadedMs / quietMs <= 1.05 ? "met" : "missed");
  double peakMiB = server.PeakMiB();
  const int code = server.Stop(&peakMiB);
  std::printf("server: peak RSS %.1f MiB, exit %d on Ctrl-C\n", peakMiB, code);
  return 0;
}

}  // namespace
}  // namespace kestro::bench

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  const int exchanges = argc > 1 ? std::atoi(argv[1]) : 300;
  const int downloads = argc > 2 ? std::atoi(argv[2]) : 5;
  if (argc > 3 && std::atoi(argv[3]) > 0) {
    kestro::bench::fileBytes = static_cast<std::size_t>(std::atoi(argv[3])) * 1024 * 1024;
  }
  return kestro::bench::Run(exchanges, downloads);
}
