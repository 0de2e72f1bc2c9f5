/*
 * Runs one chosen action on the signs of an inventory and reduces the results to one exit status.
 * Parsing fills a FleetArguments, where the chosen subcommand's callback sets the action. RunFleet
 * then loads the signs, prepares the settings and passes a task to RunSignPool, with a
 * FleetPrinter watching. Problems with the arguments, inventory or settings end the command before
 * the pool starts. The signs, runs and reports are tied together by a sign's index in the selected
 * list.
 */
#include "cli/FleetCommand.h"

#include <iostream>
#include <memory>

#include "cli/ArgumentText.h"
#include "cli/ClockCommand.h"
#include "cli/FleetOutput.h"
#include "cli/InterruptAsCancel.h"
#include "cli/Terminal.h"
#include "config/SettingsFileIo.h"
#include "fleet/ExitCodes.h"
#include "fleet/InventoryFile.h"

namespace kestro::cli {
namespace {

// Holds the parsed command line. The initial values are the defaults that apply when an option is
// not given.
struct FleetArguments {
  std::string inventory;
  int jobs = kDefaultFleetJobs;
  double timeoutSeconds = static_cast<double>(kDefaultSignTimeout.count());
  std::vector<std::string> only;
  bool json = false;
  FleetCommandArgs command;
};

// The inventory's signs, those of --only when given; nothing, with every problem said, when
// the file is bad.
std::optional<std::vector<InventorySign>> LoadSigns(const FleetArguments& args) {
  InventoryFileRead read = ReadInventoryFile(PathArgument(args.inventory), args.inventory);
  // Problems are printed whether or not the read gave a list of signs.
  for (const std::string& problem : read.problems) std::cerr << "kestro: " << problem << "\n";
  // An empty --only means the whole inventory. The move is spelled out because a member of a local
  // variable is not moved from implicitly on return.
  if (!read.signs || args.only.empty()) return std::move(read.signs);
  std::vector<std::string> missing;
  std::vector<InventorySign> chosen = SelectSigns(*read.signs, args.only, missing);
  for (const std::string& name : missing) {
    std::cerr << "kestro: --only: no sign '" << name << "' in " << args.inventory << "\n";
  }
  // One unknown name refuses the whole selection, after all unknown names have been printed, so a
  // typing error does not lead to a run on part of the signs.
  if (!missing.empty()) return std::nullopt;
  return chosen;
}

// The settings file, read and validated once before any sign is asked, and the backups' folder.
bool PrepareSettings(FleetCommandArgs& command) {
  // The other actions use no settings file and pass straight through.
  if (command.action != FleetAction::kConfigDiff && command.action != FleetAction::kConfigApply) {
    return true;
  }
  std::string error;
  command.settings = ReadSettingsFile(PathArgument(command.settingsPath), error);
  if (!command.settings) {
    std::cerr << "kestro: " << error << "\n";
    return false;
  }
  if (command.action != FleetAction::kConfigApply) return true;
  command.backups = BackupFolder();
  // A dry run sends nothing and so may go on without a backup folder; a real apply may not.
  if (!command.backups && !command.dryRun) {
    std::cerr << "kestro: no folder for backups: set " << BackupFolderVariables() << "\n";
    return false;
  }
  return true;
}

// Carries out the parsed command: 2 for bad input, otherwise a status drawn from the runs and
// reports.
int RunFleet(const FleetArguments& args, const ConnectionOptions& connection) {
  // The connection options belong to the whole program, so the parser accepts them before fleet
  // too. They are refused here rather than silently ignored.
  if (!connection.tcp.empty() || !connection.serial.empty() || !connection.bluetooth.empty()) {
    std::cerr << "kestro: fleet takes each sign's link from the inventory, not from --tcp, "
                 "--serial or --bluetooth\n";
    return kExitUsage;
  }
  const auto signs = LoadSigns(args);
  if (!signs) return kExitUsage;
  // A working copy, because args is const and PrepareSettings has to store the settings and backup
  // folder in it.
  FleetCommandArgs command = args.command;
  if (!PrepareSettings(command)) return kExitUsage;
  // The task is made with this vector and the printer keeps a reference to it, so it has to stay
  // in place until the table is printed.
  std::vector<FleetSignReport> reports;
  const SignTask task = MakeFleetTask(command, *signs, reports);
  // Live lines need a terminal that understands cursor movement, and would corrupt JSON Lines.
  const bool live = !args.json && IsTerminal(StandardStream::kOutput);
  FleetPrinter printer(*signs, reports, args.json, live);
  SignPoolOptions options;
  options.jobs = args.jobs;
  // Whole milliseconds, with the rest cut off: 0.5 s gives 500 and 1.2345 s gives 1234.
  options.timeout = std::chrono::milliseconds(static_cast<long long>(args.timeoutSeconds * 1000));
  InterruptAsCancel interrupt;
  options.interrupted = &InterruptAsCancel::Interrupted;
  const std::vector<SignRun> runs = RunSignPool(*signs, task, options, printer);
  // The live lines must go before the table is printed, or the table would start below stale rows.
  printer.Finish();
  if (!args.json) PrintFleetTable(std::cout, *signs, runs, reports);
  // Failures are looked for first, so they outweigh differences: with one sign failed and another
  // differing from the file, the status is 1, not 3.
  for (const SignRun& run : runs) {
    if (run.end != SignEnd::kOk) return kExitLinkFailure;
  }
  // Every sign answered: a sign that differs from the file ends the run as config diff does.
  for (const FleetSignReport& report : reports) {
    if (report.exitCode == kExitDiffers) return kExitDiffers;
  }
  return kExitOk;
}

// Declares the actions. The callbacks and options keep references to command, which must outlive
// the parse.
void AddFleetActions(CLI::App& fleet, FleetCommandArgs& command) {
  CLI::App* read = fleet.add_subcommand("read", "read each sign's configuration");
  read->callback([&command] { command.action = FleetAction::kRead; });
  CLI::App* download =
      fleet.add_subcommand("download", "copy each sign's data files into DIR/NAME/, deleting them");
  // Uses a function instead of binding the field, so that the text passes through PathArgument on
  // its way to a path.
  download
      ->add_option_function<std::string>(
          "--out", [&command](const std::string& out) { command.out = PathArgument(out); },
          "the folder; each sign gets a folder of its name")
      ->type_name("DIR")
      ->required();
  download->add_flag("--keep-on-sign", command.keepOnSign, "copy without deleting on the sign");
  download->callback([&command] { command.action = FleetAction::kDownload; });
  CLI::App* clock = fleet.add_subcommand("clock", "set each sign's clock");
  // Exactly one subcommand is required at this level, so "fleet clock" alone is refused and cannot
  // run with an action nobody chose.
  clock->require_subcommand(1);
  CLI::App* set = clock->add_subcommand("set", "set each sign's clock, saying how far off it was");
  set->add_option("WHEN", command.when, "now (the default: this computer's time as it is sent)")
      ->check(CLI::Validator(
          [](std::string& text) {
            // An empty string accepts the text. The validator only tests it; command.when still
            // receives what the user typed.
            return ClockFromText(text) ? std::string()
                                       : "'" + text + "' is not now or YYYY-MM-DDTHH:MM:SS";
          },
          "WHEN"));
  set->callback([&command] { command.action = FleetAction::kClockSet; });
  CLI::App* config =
      fleet.add_subcommand("config", "compare each sign with a settings file, or apply it");
  config->require_subcommand(1);
  CLI::App* diff = config->add_subcommand("diff", "read each sign and compare it with FILE");
  // diff and apply store FILE in the same field, which works because config accepts just one of
  // them.
  diff->add_option("FILE", command.settingsPath, "a settings file")->required();
  diff->callback([&command] { command.action = FleetAction::kConfigDiff; });
  CLI::App* apply = config->add_subcommand(
      "apply", "send each sign the settings of FILE it lacks, with a backup, then read them back");
  apply->add_option("FILE", command.settingsPath, "a settings file")->required();
  apply->add_flag("--dry-run", command.dryRun, "read and compare, send nothing");
  apply->callback([&command] { command.action = FleetAction::kConfigApply; });
  fleet.require_subcommand(1);
}

}  // namespace

Command AddFleetCommand(CLI::App& app, const ConnectionOptions& connection) {
  // Shared with the returned function, since the parser writes into it after this call has
  // returned and RunFleet reads it later still.
  auto args = std::make_shared<FleetArguments>();
  CLI::App* fleet =
      app.add_subcommand("fleet", "run one command on every sign of an inventory, in parallel");
  fleet->add_option("INVENTORY", args->inventory, "the inventory file: NAME LINK [OPTION...]")
      ->required();
  fleet->add_option("--jobs", args->jobs, "at most N signs at once (default 8)")
      ->type_name("N")
      ->check(CLI::Range(1, kMaxFleetJobs));
  fleet->add_option("--timeout", args->timeoutSeconds, "each sign's limit in seconds (default 600)")
      ->type_name("S")
      ->check(CLI::PositiveNumber);
  // The delimiter splits one argument into several names: "north-01,mast" selects two signs.
  fleet->add_option("--only", args->only, "only these signs")
      ->type_name("NAME,...")
      ->delimiter(',');
  fleet->add_flag("--json", args->json, "JSON Lines: one object per sign as it ends");
  AddFleetActions(*fleet, args->command);
  fleet->footer(
      "The inventory has one sign per line: NAME LINK [OPTION...]; '#' starts a comment.\n"
      "  north-01  tcp:10.20.0.11:8000\n"
      "  bench     serial:/dev/ttyUSB0 delay=200\n"
      "  mast      bluetooth:00:12:6f:0a:bc:de\n"
      "LINK: tcp:HOST[:PORT], serial:DEVICE, bluetooth:ADDRESS; OPTION: delay=MS (serial),\n"
      "fixed-schedule (tcp, bluetooth). NAME: letters, digits, '.', '_', '-', unique.\n"
      "Two signs on one serial device, and Bluetooth signs (one radio), run one at a time.\n"
      "Exit 0 when every sign succeeded, 1 when any failed, 2 for a bad inventory or argument,\n"
      "3 when every sign answered config diff and one or more differ from the file.");
  return Command{fleet, [args, &connection] { return RunFleet(*args, connection); }};
}

}  // namespace kestro::cli
