/*
 * Moves a sign's settings between the sign and a file. Saving reads a snapshot and writes it;
 * showing needs the file only; comparing and applying load the file first, so a bad file ends the
 * command before the sign is contacted. The reading, comparing and sending is done by calls that
 * return a result, and the functions here turn that result into text or JSON and an exit status.
 * The subcommands share one ConfigArguments and refer to the caller's connection options, which
 * must outlive the returned commands.
 */
#include "cli/ConfigCommand.h"

#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>

#include "cli/ArgumentText.h"
#include "cli/LinkFailure.h"
#include "cli/OnSign.h"
#include "cli/SettingsTable.h"
#include "config/SettingsFileIo.h"
#include "fleet/ExitCodes.h"
#include "sign/SettingsApply.h"

namespace kestro::cli {
namespace {

using Json = nlohmann::ordered_json;

// One object serves all the subcommands, since only one is parsed per run. force depends on the
// command: for save it replaces an existing file, for apply it accepts a file from another kind of
// sign.
struct ConfigArguments {
  std::string file;
  bool json = false;
  bool force = false;
  bool dryRun = false;
};

// The link as a settings file records it: "tcp 192.168.2.1 port 8000", "serial /dev/ttyUSB0".
std::string LinkText(const ConnectionOptions& options) {
  std::string error;
  const std::optional<LinkDescription> link = DescribeConnection(options, error);
  // A connection that cannot be described gives an empty text, and the reason is dropped, as the
  // link is only a note in the file here.
  return link ? LinkRecordText(*link) : std::string();
}

// Prints the reason itself, so a caller that gets nothing only has to return its exit status.
std::optional<SettingsFile> ReadFileOrSay(const std::filesystem::path& path) {
  std::string error;
  auto file = ReadSettingsFile(path, error);
  if (!file) std::cerr << "kestro: " << error << "\n";
  return file;
}

int RunSave(const ConfigArguments& args, const ConnectionOptions& connection) {
  std::error_code ec;
  // Said before the sign is asked; the write checks again.
  if (!args.force && std::filesystem::symlink_status(PathArgument(args.file), ec).type() !=
                         std::filesystem::file_type::not_found) {
    std::cerr << "kestro: " << args.file << " exists (--force replaces it)\n";
    return kExitUsage;
  }
  return RunOnSign(connection, [&](RequestSender& sender) {
    // The whole snapshot is read before the file is written, so a sign that stops answering leaves
    // an existing file as it was.
    const SnapshotRead read = ReadSignSnapshot(sender);
    if (read.result != kLinkOk) {
      PrintLinkFailure(read.result);
      return kExitLinkFailure;
    }
    const SettingsFile file =
        SettingsFileOf(read.snapshot, LinkText(connection), std::time(nullptr));
    std::string error;
    // force is passed on because the first check is old by now: the file may have appeared while
    // the sign was being read.
    if (!WriteTextFileAtomically(PathArgument(args.file), SettingsFileText(file), args.force,
                                 error)) {
      std::cerr << "kestro: " << error << "\n";
      return kExitUsage;
    }
    std::cout << "Saved the sign's settings to " << args.file << "\n";
    return kExitOk;
  });
}

int RunShow(const ConfigArguments& args) {
  const auto file = ReadFileOrSay(PathArgument(args.file));
  if (!file) return kExitUsage;
  if (args.json) {
    // The ordered JSON type keeps keys as inserted, so the settings come out in the order of
    // SettingEntries.
    Json settings = Json::object();
    for (const SettingEntry& entry : SettingEntries(file->settings))
      settings[entry.key] = entry.text;
    std::cout << Json{{"saved", file->saved}, {"link", file->link}, {"settings", settings}}.dump(2)
              << "\n";
    return kExitOk;
  }
  PrintFileHeader(std::cout, *file);
  PrintSettings(std::cout, file->settings);
  return kExitOk;
}

int RunDiff(const ConfigArguments& args, const ConnectionOptions& connection) {
  const auto file = ReadFileOrSay(PathArgument(args.file));
  if (!file) return kExitUsage;
  return RunOnSign(connection, [&](RequestSender& sender) {
    const DiffResult diff = DiffWithSign(sender, *file);
    // Standard output gets one JSON object whether or not the sign answered. A link failure shows
    // there as "error" and is also told on standard error below.
    if (args.json) {
      Json json;
      if (diff.result == kLinkOk) {
        json["matches"] = diff.differences.empty();
        json["differences"] = DifferencesJson(diff.differences);
      } else {
        json["error"] = LinkFailureJson(diff.result);
      }
      std::cout << json.dump(2) << "\n";
    }
    if (diff.result != kLinkOk) {
      std::cout.flush();
      PrintLinkFailure(diff.result);
      return kExitLinkFailure;
    }
    if (diff.differences.empty()) {
      if (!args.json) std::cout << "The sign holds every setting of " << args.file << ".\n";
      return kExitOk;
    }
    if (!args.json) PrintDifferences(std::cout, diff.differences);
    // Differing has a status of its own, so a script can tell it from a sign that did not answer.
    return kExitDiffers;
  });
}

// Prints the backup's path as soon as it is written, so it is known even if the run breaks off.
class ApplyPrinter : public ApplyObserver {
 public:
  // quiet is set for --json, where a "Backup:" line would spoil the single JSON object.
  explicit ApplyPrinter(bool quiet) : quiet_(quiet) {}
  void OnBackup(const std::filesystem::path& path) override {
    // std::endl flushes, which matters when the output is a pipe or file: a buffered path would be
    // lost if the run were killed.
    if (!quiet_) std::cout << "Backup: " << path.string() << std::endl;
  }

 private:
  bool quiet_;
};

// Turns the way an apply ended into its message and exit status, for output without --json.
// Outcomes go to standard output, including the table of settings that did not take; reasons why
// nothing was sent go to standard error.
int ApplyExit(const ApplyResult& result, const SettingsFile& file) {
  switch (result.ending) {
    case ApplyEnding::Applied:
      std::cout << "Every setting of the file took; the sign was read back.\n";
      return kExitOk;
    case ApplyEnding::Matched:
      std::cout << "The sign holds every setting of the file; nothing was sent.\n";
      return kExitOk;
    case ApplyEnding::DryRun:
      std::cout << "Would send (--dry-run, nothing sent):\n";
      PrintPlan(std::cout, result.planned, file.settings);
      return kExitOk;
    case ApplyEnding::NotTaken:
      std::cout << "Not every setting took:\n";
      PrintNotTaken(std::cout, NotTakenRows(result));
      return kExitLinkFailure;
    case ApplyEnding::ReadFailed:
      PrintLinkFailure(result.readResult);
      return kExitLinkFailure;
    case ApplyEnding::WrongKind:
      std::cerr << "kestro: the file was saved from a sign of another kind (--force applies it):";
      // Each difference is written as a blank, the text and a semicolon, so two of them read ": a;
      // b; nothing was sent" on one line.
      for (const std::string& line : result.kindDifferences) std::cerr << " " << line << ";";
      std::cerr << " nothing was sent\n";
      return kExitUsage;
    case ApplyEnding::BackupFailed:
      std::cerr << "kestro: the backup was not written: " << result.backupError
                << "; nothing was sent\n";
      return kExitLinkFailure;
  }
  // Reached only for a value outside the cases above. Without a default case a compiler can warn
  // when a new ending is not handled.
  return kExitLinkFailure;
}

// Everything that can fail without the sign, the file and the backup folder, is settled before the
// connection is opened.
int RunApply(const ConfigArguments& args, const ConnectionOptions& connection) {
  const auto file = ReadFileOrSay(PathArgument(args.file));
  if (!file) return kExitUsage;
  ApplyOptions options;
  options.dryRun = args.dryRun;
  options.force = args.force;
  options.link = LinkText(connection);
  options.now = std::time(nullptr);
  if (const auto folder = BackupFolder()) {
    options.backupFolder = *folder;
  } else if (!args.dryRun) {
    // A dry run sends nothing and so needs no backup; only a real run is refused for lack of a
    // folder.
    std::cerr << "kestro: no folder for backups: set " << BackupFolderVariables() << "\n";
    return kExitUsage;
  }
  return RunOnSign(connection, [&](RequestSender& sender) {
    ApplyPrinter printer(args.json);
    const ApplyResult result = ApplySettings(sender, *file, options, printer);
    if (!args.json) return ApplyExit(result, *file);
    std::cout << ApplyResultJson(result).dump(2) << "\n";
    if (result.Succeeded()) return kExitOk;
    // These statuses must stay in step with ApplyExit, so that --json changes the output but not
    // the exit status.
    return result.ending == ApplyEnding::WrongKind ? kExitUsage : kExitLinkFailure;
  });
}

}  // namespace

std::vector<Command> AddConfigCommands(CLI::App& app, const ConnectionOptions& connection) {
  CLI::App* config = app.add_subcommand(
      "config", "the sign's settings as a file: save, show, diff, apply (kestro config --help)");
  config->require_subcommand(1);
  // Parsing writes into this object after the function has returned. The callbacks hold it, so the
  // returned commands must be kept until the parsing is done.
  auto args = std::make_shared<ConfigArguments>();
  // Binds FILE of every subcommand to the same field. As it is required, a command line without it
  // ends in the parser and no Run function is called. The capture by reference is fine because the
  // lambda is used only inside this function.
  const auto fileArgument = [&](CLI::App* command, const char* help) {
    command->add_option("FILE", args->file, help)->required();
  };

  CLI::App* save = config->add_subcommand("save", "read the sign and write its settings to FILE");
  fileArgument(save, "the settings file to write (JSON)");
  save->add_flag("--force", args->force, "replace FILE when it exists");

  CLI::App* show = config->add_subcommand("show", "print the settings of FILE as a table");
  fileArgument(show, "a settings file");
  show->add_flag("--json", args->json, "print {\"saved\", \"link\", \"settings\": {key: value}}");

  CLI::App* diff =
      config->add_subcommand("diff", "read the sign and print each setting that differs from FILE");
  fileArgument(diff, "a settings file");
  diff->add_flag("--json", args->json, "print {\"matches\", \"differences\": [...]}");
  diff->footer(
      "Exit 0 when the sign holds every setting of FILE, 3 when it differs, 1 when the\n"
      "sign did not answer, 2 for a bad argument or file.");

  CLI::App* apply = config->add_subcommand(
      "apply", "send the settings of FILE that differ on the sign, then read them back");
  fileArgument(apply, "a settings file");
  apply->add_flag("--dry-run", args->dryRun,
                  "read and compare, print what would be sent, send nothing");
  apply->add_flag("--force", args->force, "apply a file saved from a sign of another kind");
  apply->add_flag("--json", args->json, "print the outcome as one JSON object");
  apply->footer(std::string("FILE is validated whole before anything is sent. Before the first "
                            "change the sign's\nsettings are backed up in ") +
                BackupFolderText() +
                ";\napplying that backup restores them. Each group that differs goes as its "
                "page's \"Setting\"\nbutton sends it; then the sign is read back. Exit 0 when "
                "every setting took, 1 with a table\nof what did not, 2 for a bad argument or file "
                "or a sign of another kind.");
  config->footer(std::string("apply backs the sign up first, in ") + BackupFolderText() + ".");

  // show takes no connection, so it works with no sign at hand.
  return {Command{save, [args, &connection] { return RunSave(*args, connection); }},
          Command{show, [args] { return RunShow(*args); }},
          Command{diff, [args, &connection] { return RunDiff(*args, connection); }},
          Command{apply, [args, &connection] { return RunApply(*args, connection); }}};
}

}  // namespace kestro::cli
