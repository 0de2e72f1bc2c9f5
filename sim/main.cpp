// kestro-sim: a sign on loopback TCP or on a pseudo-terminal, with its configuration, clock,
// data files and the faults a test asks for.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "kestro/Version.h"
#include "sim/DemoFiles.h"
#include "sim/DirectoryFiles.h"
#include "sim/PtyServer.h"
#include "sim/SignSim.h"
#include "sim/StateFile.h"
#include "sim/StopSignal.h"
#include "sim/TcpServer.h"

namespace {

constexpr int kExitBadArguments = 2;
constexpr int kMaxDemoFiles = 9999;

int BadArguments(const std::string& line) {
  std::fprintf(stderr, "kestro-sim: %s\n", line.c_str());
  return kExitBadArguments;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kestro;
  namespace fs = std::filesystem;

  CLI::App app{"kestro-sim: a simulated radar speed sign on TCP or a pseudo-terminal"};
  std::string listen = "127.0.0.1:8000";
  std::string ptyPath;
  std::string dataDir;
  std::string logPath;
  int baud = 0;
  int demoFiles = 0;
  std::vector<std::string> faultTexts;
  bool verbose = false;
  auto* listenOption =
      app.add_option("--listen", listen, "serve TCP on HOST:PORT (port 0: any free port)")
          ->capture_default_str();
  auto* ptyOption =
      app.add_option("--pty", ptyPath,
                     "serve a pseudo-terminal, listed by kestro ports and the \"Rs232\" port list "
                     "as a simulated sign; PATH, when given, becomes a link to it")
          ->expected(0, 1)
          ->type_name("[PATH]");
  app.add_option("--data", dataDir, "the sign's folder: data files and its state file")->required();
  app.add_option("--baud", baud, "with --pty: send replies at this line speed (8E1)")
      ->check(CLI::Range(1, 4000000))
      ->needs(ptyOption);
  app.add_option("--demo-files", demoFiles, "seed the folder with N traffic-record files")
      ->check(CLI::Range(0, kMaxDemoFiles));
  app.add_option("--log", logPath, "append one line per frame received and reply sent");
  app.add_option("--fault", faultTexts, "misbehave: KIND[:VALUE][@TARGET], repeatable");
  app.add_flag("-v,--verbose", verbose,
               "show every log line on standard output, not only connects");
  listenOption->excludes(ptyOption);
  app.set_version_flag("--version", std::string("kestro-sim ") + kVersion);
  app.footer(
      "Faults (--fault, repeatable; CMD is a command such as RW or WrR, none = every one):\n" +
      FaultHelp() +
      "Ready: prints \"listening on HOST:PORT\" or \"pty ready PATH\" on standard output (PATH:\n"
      "the link, or the terminal itself without one), then\n"
      "one line per connect and disconnect (with -v every line the log gets).");

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& done) {  // --help, --version
    return app.exit(done);
  } catch (const CLI::ParseError& e) {
    std::string what = e.what();
    if (const auto newline = what.find('\n'); newline != std::string::npos) what.resize(newline);
    return BadArguments(what);
  }

  std::vector<Fault> faults;
  for (const auto& text : faultTexts) {
    std::string error;
    auto fault = ParseFault(text, error);
    if (!fault) return BadArguments(error);
    faults.push_back(*fault);
  }
  ListenAddress address;
  const bool pty = ptyOption->count() > 0;
  if (std::string error; !pty && !ParseListenAddress(listen, address, error)) {
    return BadArguments(error);
  }
  std::error_code ec;
  if (!ptyPath.empty() && fs::exists(fs::symlink_status(ptyPath, ec)) &&
      !fs::is_symlink(fs::symlink_status(ptyPath, ec))) {
    return BadArguments("--pty " + ptyPath + " exists and is not a symbolic link");
  }
  fs::create_directories(dataDir, ec);
  if (!fs::is_directory(dataDir, ec)) return BadArguments("--data " + dataDir + " is no folder");

  std::string error;
  auto state = LoadSignState(dataDir, error);
  if (!state) return BadArguments(error);
  if (demoFiles > 0 && !SeedDemoFiles(dataDir, demoFiles, error)) return BadArguments(error);
  SignLog log;
  if (!logPath.empty() && !log.Open(logPath)) return BadArguments("cannot open --log " + logPath);
  log.ShowOnConsole(verbose);
  if (!InstallStopSignal()) {
    std::fprintf(stderr, "kestro-sim: cannot install the signal handlers\n");
    return 1;
  }

  DirectoryFiles files(dataDir);
  SignSim sim(*state, files, FaultPlan(std::move(faults)), log, [&](const SignState& changed) {
    std::string saveError;
    if (!SaveSignState(dataDir, changed, saveError)) {
      std::fprintf(stderr, "kestro-sim: %s\n", saveError.c_str());
    }
  });
  if (pty) return RunPtyServer(ptyPath, baud, sim);
  return RunTcpServer(address, sim);
}
