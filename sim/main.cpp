// kestro-sim: a sign on loopback TCP or on a pseudo-terminal, with its configuration, clock,
// data files and the faults a test asks for.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <optional>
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

using namespace kestro;
namespace fs = std::filesystem;

// Also the status when the state file, the demo files or the log cannot be used. Serve returns 1
// when the signal handlers cannot be installed.
constexpr int kExitBadArguments = 2;
constexpr int kMaxDemoFiles = 9999;

struct SimArguments {
  std::string listen = "127.0.0.1:8000";
  bool pty = false;  // --pty given, with or without a PATH
  std::string ptyPath;
  std::string dataDir;
  std::string logPath;
  int baud = 0;
  int demoFiles = 0;
  std::vector<std::string> faultTexts;
  bool verbose = false;
};

// What the command line asked for, checked.
struct SimSetup {
  std::vector<Fault> faults;
  ListenAddress address;
};

int BadArguments(const std::string& line) {
  std::fprintf(stderr, "kestro-sim: %s\n", line.c_str());
  return kExitBadArguments;
}

// The options and their help; returns the --pty option, whose presence is checked after parsing.
CLI::Option* AddOptions(CLI::App& app, SimArguments& args) {
  auto* listenOption =
      app.add_option("--listen", args.listen, "serve TCP on HOST:PORT (port 0: any free port)")
          ->capture_default_str();
  // Takes no value or one. A bare --pty leaves ptyPath empty, so the path cannot tell whether the
  // option was given; main asks the option's count instead.
  auto* ptyOption =
      app.add_option("--pty", args.ptyPath,
                     "serve a pseudo-terminal, listed by kestro ports and the \"Rs232\" port list "
                     "as a simulated sign; PATH, when given, becomes a link to it")
          ->expected(0, 1)
          ->type_name("[PATH]");
  app.add_option("--data", args.dataDir, "the sign's folder: data files and its state file")
      ->required();
  // 0 is outside the accepted range because it is the default that means full speed; leaving the
  // option out is how to get it.
  app.add_option("--baud", args.baud, "with --pty: send replies at this line speed (8E1)")
      ->check(CLI::Range(1, 4000000))
      ->needs(ptyOption);
  app.add_option("--demo-files", args.demoFiles, "seed the folder with N traffic-record files")
      ->check(CLI::Range(0, kMaxDemoFiles));
  app.add_option("--log", args.logPath, "append one line per frame received and reply sent");
  app.add_option("--fault", args.faultTexts, "misbehave: KIND[:VALUE][@TARGET], repeatable");
  app.add_flag("-v,--verbose", args.verbose,
               "show every log line on standard output, not only connects");
  // The default address does not count as giving --listen, so --pty alone passes and the two
  // together are a parse error.
  listenOption->excludes(ptyOption);
  app.set_version_flag("--version", std::string("kestro-sim ") + kVersion);
  app.footer(
      "Faults (--fault, repeatable; CMD is a command such as RW or WrR, none = every one):\n" +
      FaultHelp() +
      "Ready: prints \"listening on HOST:PORT\" or \"pty ready PATH\" on standard output (PATH:\n"
      "the link, or the terminal itself without one), then\n"
      "one line per connect and disconnect (with -v every line the log gets).");
  return ptyOption;
}

// Nothing when the command line parsed; otherwise the exit status (--help and --version too).
std::optional<int> Parse(CLI::App& app, int argc, char** argv) {
  // CLI::Success derives from CLI::ParseError, so its handler has to come first; otherwise --help
  // would be reported as a bad argument.
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& done) {  // --help, --version
    return app.exit(done);
  } catch (const CLI::ParseError& e) {
    std::string what = e.what();
    // Keeps the report to one line, to which BadArguments adds the program name and the newline.
    if (const auto newline = what.find('\n'); newline != std::string::npos) what.resize(newline);
    return BadArguments(what);
  }
  return std::nullopt;
}

// The faults, the address and the folder; false with error set for the first that is wrong.
bool Check(const SimArguments& args, SimSetup& setup, std::string& error) {
  for (const auto& text : args.faultTexts) {
    auto fault = ParseFault(text, error);
    if (!fault) return false;
    setup.faults.push_back(*fault);
  }
  // With --pty the listen address is not used, so it is not parsed and setup.address keeps its
  // defaults.
  if (!args.pty && !ParseListenAddress(args.listen, setup.address, error)) return false;
  std::error_code ec;
  // symlink_status looks at the link itself, so a link left behind with its target gone is still
  // accepted. A regular file or a folder at that path is refused.
  if (!args.ptyPath.empty() && fs::exists(fs::symlink_status(args.ptyPath, ec)) &&
      !fs::is_symlink(fs::symlink_status(args.ptyPath, ec))) {
    error = "--pty " + args.ptyPath + " exists and is not a symbolic link";
    return false;
  }
  // The return value is no help here, being false for a folder that already exists too. The
  // is_directory check decides.
  fs::create_directories(args.dataDir, ec);
  if (!fs::is_directory(args.dataDir, ec)) {
    error = "--data " + args.dataDir + " is no folder";
    return false;
  }
  return true;
}

// Loads the sign's state and files, then serves until a stop signal.
int Serve(const SimArguments& args, SimSetup setup) {
  std::string error;
  // Loaded before seeding, so a folder whose state file is refused gets no demo files. A folder
  // without a state file gives a fresh sign and goes on.
  auto state = LoadSignState(args.dataDir, error);
  if (!state) return BadArguments(error);
  if (args.demoFiles > 0 && !SeedDemoFiles(args.dataDir, args.demoFiles, error)) {
    return BadArguments(error);
  }
  SignLog log;
  if (!args.logPath.empty() && !log.Open(args.logPath)) {
    return BadArguments("cannot open --log " + args.logPath);
  }
  log.ShowOnConsole(args.verbose);
  // Has to come before serving, whose waits poll the descriptor made here.
  if (!InstallStopSignal()) {
    std::fprintf(stderr, "kestro-sim: cannot install the signal handlers\n");
    return 1;
  }
  // log and files are declared before sim and so are destroyed after it. args belongs to main and
  // outlives the callback that refers to it.
  DirectoryFiles files(args.dataDir);
  SignSim sim(*state, files, FaultPlan(std::move(setup.faults)), log,
              [&](const SignState& changed) {
                // A failed save is printed and the callback returns normally, so the sign keeps
                // serving with the state it has in memory.
                std::string saveError;
                if (!SaveSignState(args.dataDir, changed, saveError)) {
                  std::fprintf(stderr, "kestro-sim: %s\n", saveError.c_str());
                }
              });
  if (args.pty) return RunPtyServer(args.ptyPath, args.baud, sim);
  return RunTcpServer(setup.address, sim);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"kestro-sim: a simulated radar speed sign on TCP or a pseudo-terminal"};
  SimArguments args;
  // Binds the options to the fields of args, which therefore has to stay in place until parsing
  // has filled it.
  const CLI::Option* ptyOption = AddOptions(app, args);
  if (const auto done = Parse(app, argc, argv)) return *done;
  // The count means something only after parsing, and Check reads args.pty, so this belongs
  // between the two.
  args.pty = ptyOption->count() > 0;
  SimSetup setup;
  if (std::string error; !Check(args, setup, error)) return BadArguments(error);
  return Serve(args, std::move(setup));
}
