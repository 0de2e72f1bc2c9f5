/*
 * Carries out one fleet command on one sign. MakeFleetTask prepares a report for each sign and
 * returns a task that picks the function for the command; that function works through the given
 * sender, fills the sign's report and returns whether it succeeded, with an error text if not.
 * Arguments, signs and reports are shared by reference, and each call writes only the report at
 * its own index.
 */
#include "fleet/FleetTasks.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "fleet/ExitCodes.h"
#include "link/LinkFailureJson.h"
#include "link/ReplyFrame.h"
#include "sign/BlockJson.h"
#include "sign/ConfigRead.h"
#include "sign/DownloadRun.h"
#include "sign/DownloadTexts.h"
#include "sign/SendSetting.h"
#include "sign/SettingsApply.h"

namespace kestro {
namespace {

namespace fs = std::filesystem;

// Splits a failure in two: the code goes into the report, where SignExitCode finds it, and the
// text into the returned end. The report's result stays as the caller left it.
SignTaskEnd Failed(FleetSignReport& report, int exitCode, std::string error) {
  report.exitCode = exitCode;
  return {false, std::move(error)};
}

SignTaskEnd Read(RequestSender& sender, FleetSignReport& report) {
  BlockJsonCollector blocks;
  const ConfigReadOutcome outcome = ReadConfiguration(sender, blocks);
  // Taken before the outcome is checked, so blocks collected before a failure stay in the result
  // beside the error.
  report.result = blocks.Json();
  report.done = std::to_string(outcome.blocksRead) + " blocks";
  if (outcome.result == kLinkOk) return {true, {}};
  report.result["error"] = LinkFailureJson(outcome.result);
  return Failed(report, kExitLinkFailure, LinkFailureText(outcome.result));
}

// Collects the download's messages and tells the live line which file is on its way.
class DownloadSteps : public DownloadObserver {
 public:
  // Keeps a reference, so the context must outlive this observer.
  explicit DownloadSteps(SignContext& context) : context_(context) {}
  void OnFileStarted(const DownloadFile& file) override {
    // index counts from 0: index 2 of 5 files shows as "file 3 of 5".
    context_.SetStep("file " + std::to_string(file.index + 1) + " of " +
                     std::to_string(file.count));
  }

 private:
  SignContext& context_;
};

// The file that went wrong, and why: "DAT00002.CSV: read failed: Error 0X48: ... (status 0x01)".
std::string DownloadFailure(const DownloadOutcome& o) {
  // The order of the checks decides which cause is told: a local write error first, then the first
  // file with a bad end, then the run's own result.
  if (o.localError) return "cannot write " + o.localError->path + ": " + o.localError->reason;
  // The index is used in both lists, so the loop stops at the end of the shorter one.
  for (std::size_t i = 0; i < o.outcomes.size() && i < o.files.size(); ++i) {
    const FileOutcome& file = o.outcomes[i];
    // Deleted and kept are the two good ends; any other end is reported, and files after it go
    // unmentioned.
    if (file.end == FileEnd::kDeleted || file.end == FileEnd::kKept) continue;
    std::string text = o.files[i].localName + ": " + FileEndName(file.end);
    // A status other than 0 takes precedence over the link result. With neither to tell, the name
    // of the end stands alone.
    if (file.status != 0) {
      text += ": " + LinkFailureText(kLinkNotAccepted, file.status);
    } else if (file.result != kLinkOk) {
      text += ": " + LinkFailureText(file.result);
    }
    return text;
  }
  if (o.result != kLinkOk) {
    return LinkFailureText(o.result, o.status != 0 ? std::optional(o.status) : std::nullopt);
  }
  if (o.end == DownloadEnd::kCancelled) return "cancelled";
  return "not every data file was copied and deleted";
}

// Copies into a folder below args.out named after the sign, so the names must differ for each sign
// to have its own.
SignTaskEnd Download(RequestSender& sender, SignContext& context, const FleetCommandArgs& args,
                     const InventorySign& sign, FleetSignReport& report) {
  const fs::path folder = args.out / sign.name;
  std::string reason;
  if (!MakeDownloadFolder(folder, reason)) {
    return Failed(report, kExitUsage, "cannot make the folder " + folder.string() + ": " + reason);
  }
  DownloadSteps steps(context);
  // A host given by name is recorded by its name, as the inventory gives it.
  const DownloadRun run =
      DownloadInto(sender,
                   {folder, args.keepOnSign, DownloadRecordLink(sign.link, sign.host),
                    [&context] { return context.Cancelled(); }},
                   steps);
  // Filled before success is judged, so a failed download still reports the files and bytes it
  // copied.
  report.result = DownloadJson(run);
  report.done = std::to_string(run.outcome.FilesCopied()) + " files, " +
                std::to_string(run.outcome.bytesWritten) + " bytes";
  const auto& record = run.outcome.record;
  if (run.outcome.Complete() && record && record->Written()) return {true, {}};
  // Complete files with a failed record need a text of their own, since DownloadFailure does not
  // look at the record.
  if (run.outcome.Complete() && record && record->error) {
    return Failed(report, kExitLinkFailure,
                  "the download record could not be written: " + LocalFailureText(*record->error));
  }
  return Failed(report, kExitLinkFailure, DownloadFailure(run.outcome));
}

// The sign of the number gives the direction and is then dropped: -90 reads "clock was 90 s
// behind".
std::string DifferenceText(std::int64_t seconds) {
  if (seconds == 0) return "clock was right";
  const char* way = seconds > 0 ? "ahead" : "behind";
  return "clock was " + std::to_string(seconds > 0 ? seconds : -seconds) + " s " + way;
}

SignTaskEnd ClockSet(RequestSender& sender, const FleetCommandArgs& args, FleetSignReport& report) {
  // The difference is worth knowing but not worth failing for: the set goes out regardless.
  const ClockReadOutcome before = ReadSignClock(sender);
  const std::optional<ClockTime> to = ClockFromText(args.when);
  // A text that gives no time ends here with exit code 2, before any set is sent.
  if (!to) return Failed(report, kExitUsage, "bad time '" + args.when + "'");
  // Replaces the whole result, so it must come before the fields below are filled. Both clock
  // fields stay null when the sign's clock could not be read.
  report.result = {
      {"signClock", nullptr}, {"setTo", ClockTimeText(*to)}, {"differenceSeconds", nullptr}};
  if (before.time) {
    const std::int64_t difference = ClockSecondsBetween(*to, *before.time);
    report.result["signClock"] = ClockTimeText(*before.time);
    report.result["differenceSeconds"] = difference;
    report.done = DifferenceText(difference);
  }
  std::uint8_t reply[kReplyBufferSize] = {};
  std::uint8_t status = 0;
  const LinkResult result = SendSetting(sender, ClockSetRequest(*to), reply, status);
  if (result == kLinkOk) return {true, {}};
  // Status 0 stands for none, and the link result alone then explains the failure.
  const auto refused = status != 0 ? std::optional(status) : std::nullopt;
  report.result["error"] = LinkFailureJson(result, refused);
  return Failed(report, kExitLinkFailure, LinkFailureText(result, refused));
}

// Differences are no failure: the task succeeds and leaves 3 in the report, which SignExitCode
// passes on. Only a link failure ends the task as failed.
SignTaskEnd ConfigDiff(RequestSender& sender, const SettingsFile& file, FleetSignReport& report) {
  const DiffResult diff = DiffWithSign(sender, file);
  if (diff.result != kLinkOk) {
    report.result = {{"error", LinkFailureJson(diff.result)}};
    return Failed(report, kExitLinkFailure, LinkFailureText(diff.result));
  }
  report.result = {{"matches", diff.differences.empty()},
                   {"differences", DifferencesJson(diff.differences)}};
  report.exitCode = diff.differences.empty() ? kExitOk : kExitDiffers;
  report.done = diff.differences.empty()
                    ? "matches the file"
                    : std::to_string(diff.differences.size()) + " settings differ";
  return {true, {}};
}

// Why an apply did not succeed, in one line.
std::string ApplyFailure(const ApplyResult& result) {
  const std::string ending(ApplyEndingKey(result.ending));
  // These three endings carry a cause of their own; the others are explained by the rows that were
  // not taken, if there are any.
  switch (result.ending) {
    case ApplyEnding::ReadFailed:
      return ending + ": " + LinkFailureText(result.readResult);
    case ApplyEnding::BackupFailed:
      return ending + ": " + result.backupError;
    case ApplyEnding::WrongKind:
      return ending + ": the file was saved from a sign of another kind";
    default:
      break;
  }
  const auto rows = NotTakenRows(result);
  if (rows.empty()) return ending;
  // Only the first row is spelled out: with three rows not taken, the text closes with " and 2
  // more".
  return ending + ": " + rows.front().setting + " " + rows.front().reason +
         (rows.size() > 1 ? " and " + std::to_string(rows.size() - 1) + " more" : "");
}

SignTaskEnd ConfigApply(RequestSender& sender, const FleetCommandArgs& args,
                        const InventorySign& sign, FleetSignReport& report) {
  ApplyOptions options;
  options.dryRun = args.dryRun;
  options.link = LinkRecordText(sign.link);
  // Taken as each sign's apply begins, so the signs of one run may carry different times.
  options.now = std::time(nullptr);
  if (args.backups) options.backupFolder = *args.backups;
  ApplyObserver quiet;
  const ApplyResult result = ApplySettings(sender, *args.settings, options, quiet);
  report.result = ApplyResultJson(result);
  report.done = std::string(ApplyEndingKey(result.ending)) + ", " +
                std::to_string(result.planned.size()) + " groups " +
                (args.dryRun ? "to send" : "sent");
  if (result.Succeeded()) return {true, {}};
  // A file from another kind of sign counts as a usage error, 2; every other failed ending gives
  // 1.
  return Failed(report, result.ending == ApplyEnding::WrongKind ? kExitUsage : kExitLinkFailure,
                ApplyFailure(result));
}

}  // namespace

// The task holds references, so args, signs and reports must outlive its last call. reports gets
// its full size here and must not be resized while tasks run, since each call keeps a reference to
// its element. Earlier reports are discarded.
SignTask MakeFleetTask(const FleetCommandArgs& args, const std::vector<InventorySign>& signs,
                       std::vector<FleetSignReport>& reports) {
  reports.assign(signs.size(), FleetSignReport{});
  return [&args, &signs, &reports](std::size_t index, RequestSender& sender,
                                   SignContext& context) -> SignTaskEnd {
    FleetSignReport& report = reports[index];
    switch (args.action) {
      case FleetAction::kRead:
        return Read(sender, report);
      case FleetAction::kDownload:
        return Download(sender, context, args, signs[index], report);
      case FleetAction::kClockSet:
        return ClockSet(sender, args, report);
      case FleetAction::kConfigDiff:
        // Both config actions dereference args.settings, so it must hold a file before the task
        // runs.
        return ConfigDiff(sender, *args.settings, report);
      case FleetAction::kConfigApply:
        return ConfigApply(sender, args, signs[index], report);
    }
    return {};
  };
}

}  // namespace kestro
