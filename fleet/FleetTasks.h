#pragma once
// What a fleet run does on each sign (kestro fleet, and the server's fleet runs): the core
// procedure of the single-sign command, on the sign's own link, with its result kept as that
// command's JSON summary and one line for the table.
//   read                          ReadConfiguration; the result is kestro read --json's object
//   download --out DIR [--keep-on-sign]   RunDownload into DIR/NAME/; kestro download --json's
//   clock set [WHEN]              reads the sign's clock (for the difference), then sets it as
//                                 kestro clock set does: {"signClock", "setTo",
//                                 "differenceSeconds"}; WHEN "now" is taken per sign as it is sent
//   config diff FILE              DiffWithSign; {"matches", "differences"}, exit code 3 when the
//                                 sign differs (a comparison made: the sign counts as ok)
//   config apply FILE [--dry-run] ApplySettings with a backup per sign; ApplyResultJson

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "config/SettingsFile.h"
#include "fleet/SignPool.h"
#include "sign/ClockCommands.h"

namespace kestro {

enum class FleetAction { kRead, kDownload, kClockSet, kConfigDiff, kConfigApply };

struct FleetCommandArgs {
  FleetAction action = FleetAction::kRead;
  std::filesystem::path out;                     // download
  bool keepOnSign = false;                       // download
  std::string when = "now";                      // clock set
  std::string settingsPath;                      // config diff, config apply
  bool dryRun = false;                           // config apply
  std::optional<SettingsFile> settings;          // read and validated before any sign runs
  std::optional<std::filesystem::path> backups;  // config apply: BackupFolder()
};

// One sign's result as the command presents it; written by the sign's task only.
struct FleetSignReport {
  int exitCode = 0;               // the single command's, once the task ran
  std::string done;               // "5 files, 20480 bytes", "clock was 3 s behind"
  nlohmann::ordered_json result;  // the command's JSON summary; null when it did not run
};

// The task for the pool; reports gets one entry per sign, filled as each sign ends.
SignTask MakeFleetTask(const FleetCommandArgs& args, const std::vector<InventorySign>& signs,
                       std::vector<FleetSignReport>& reports);

}  // namespace kestro
