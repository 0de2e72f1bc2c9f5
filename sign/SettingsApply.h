#pragma once
// Applying a settings file to a sign, and comparing one with it.
//
// The apply runs in this order, each step only when the one before it allows:
//   1. read the sign ("RF", "RW", "RR"); a failure ends it (ReadFailed)
//   2. the file's sign kind against the sign's (SignKind.h); another kind ends it unless
//      forced (WrongKind)
//   3. compare (SettingsCompare.h) over the chosen groups; nothing differs: Matched, nothing sent
//   4. a dry run ends here with the requests it would send (DryRun)
//   5. back up the sign's settings as a settings file; a failed backup ends it (BackupFailed)
//   6. send each differing group as its page's "Setting" button sends it (ApplySteps), in the
//      order of the pages. A nonzero status byte is a refusal: the next group still goes. A group
//      without an answer stops the sending; the groups after it are not sent.
//   7. read the blocks back and compare every chosen setting again: Applied when all match,
//      NotTaken otherwise (also when the read-back does not arrive).
// A late or doubled reply cannot pass for a group's success unnoticed: the read-back is the
// proof, whatever the replies said.

#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "config/SettingGroups.h"
#include "config/SettingsCompare.h"
#include "config/SettingsFile.h"
#include "sign/SignRequest.h"
#include "sign/SignSnapshot.h"

namespace kestro {

// One group as data: which command carries it and how its request is built from the settings,
// with the builder its page's "Setting" button uses.
struct ApplyStep {
  SettingGroup group;
  const char* command;  // "WBS"
  SignRequest (*request)(const SignSettings& settings);
};

// The ten groups in the order of the pages.
std::span<const ApplyStep> ApplySteps();
const ApplyStep& ApplyStepOf(SettingGroup group);

enum class GroupFate {
  Taken,            // accepted and read back as the file has it
  Refused,          // the sign answered with a nonzero status
  NoAnswer,         // the link gave up on it
  NotSent,          // an earlier group went unanswered
  ReadBackDiffers,  // accepted, but the sign holds another value
};

struct GroupOutcome {
  SettingGroup group;
  GroupFate fate = GroupFate::NotSent;
  LinkResult result = kLinkOk;  // of the send
  std::uint8_t status = 0;      // the refusal's status byte
};

enum class ApplyEnding { Applied, Matched, DryRun, NotTaken, ReadFailed, WrongKind, BackupFailed };

struct ApplyResult {
  ApplyEnding ending = ApplyEnding::ReadFailed;
  LinkResult readResult = kLinkOk;  // the first read's failure (ReadFailed)
  std::vector<std::string> kindDifferences;
  std::vector<SettingDifference> before;  // the sign against the file, before anything was sent
  std::vector<SettingGroup> planned;      // the groups to send (or, in a dry run, that would go)
  std::optional<std::filesystem::path> backup;
  std::string backupError;
  std::vector<GroupOutcome> groups;      // one per planned group, in order
  LinkResult readBackResult = kLinkOk;   // the read-back's failure
  std::vector<SettingDifference> after;  // the sign against the file after the read-back

  bool Succeeded() const {
    return ending == ApplyEnding::Applied || ending == ApplyEnding::Matched ||
           ending == ApplyEnding::DryRun;
  }
};

struct ApplyOptions {
  bool dryRun = false;
  bool force = false;  // apply to a sign of another kind
  SettingGroupSet groups = SettingGroupSet::All();
  std::filesystem::path backupFolder;
  std::string link;  // names the backup and is recorded in it
  std::time_t now = 0;
};

// What the page and the command line show while it runs; every call is optional.
class ApplyObserver {
 public:
  virtual ~ApplyObserver() = default;
  virtual void OnBackup(const std::filesystem::path& /*path*/) {}
  virtual void OnGroupSent(const GroupOutcome& /*outcome*/) {}
};

ApplyResult ApplySettings(RequestSender& sender, const SettingsFile& file,
                          const ApplyOptions& options, ApplyObserver& observer);

// Step 6 alone: sends each group of planned as its page's "Setting" button sends it, in order;
// an unanswered group stops the sending (the rest are NotSent). One outcome per group.
std::vector<GroupOutcome> SendGroups(RequestSender& sender, const SignSettings& settings,
                                     const std::vector<SettingGroup>& planned,
                                     ApplyObserver& observer);

// Step 7 alone: reads the sign back, compares the chosen groups with wanted and settles each
// outcome by what the sign holds (an unanswered group that took is Taken, an accepted one the
// sign holds otherwise ReadBackDiffers).
struct ReadBackResult {
  LinkResult result = kLinkOk;  // the read-back's failure
  std::optional<SignSnapshot> snapshot;
  std::vector<SettingDifference> after;
  bool allTaken = false;
};
ReadBackResult ReadBackGroups(RequestSender& sender, const SignSettings& wanted,
                              SettingGroupSet groups, std::vector<GroupOutcome>& outcomes);

// ApplySettings in two halves, for a front end that shows the comparison and lets the user
// choose among the groups before anything is sent (the page's preview): one read, one
// comparison, and the choice applied to that comparison.
struct ApplyPlan {
  ApplyResult result;     // steps 1-3: its ending (ReadFailed, WrongKind or Matched) when it
                          // ended there, not ready; before and planned when ready
  SignSnapshot snapshot;  // the sign as read: what the backup holds
  bool ready = false;     // there is something to send
};
// Steps 1-3 over options.groups (force counts; dryRun does not).
ApplyPlan PlanApply(RequestSender& sender, const SettingsFile& file, const ApplyOptions& options);
// Steps 4-7 for the plan's groups that options.groups holds; the plan's result when it was not
// ready.
ApplyResult ApplyPlanned(RequestSender& sender, const SettingsFile& file, const ApplyPlan& plan,
                         const ApplyOptions& options, ApplyObserver& observer);

// The result for scripts and the fleet: {"ending": "applied", "backup": ..., "groups": [...],
// "notTaken": [...]}.
nlohmann::ordered_json ApplyResultJson(const ApplyResult& result);

// The groups' fates as ApplyResultJson gives them: [{"group": "radar.range", "fate": "taken"}],
// with "error" for one unanswered and "status" for one refused.
nlohmann::ordered_json GroupOutcomesJson(const std::vector<GroupOutcome>& outcomes);

// The rows of what did not take: per group that failed, its reason ("refused (status 0x05)",
// "no answer (Error 0X42)", "not sent"), and per setting read back different, both values.
struct NotTakenRow {
  std::string setting;  // a group key or a setting key
  std::string reason;   // "refused (status 0x05)", "read back 08:00:00"
  std::string fileText;
};
std::vector<NotTakenRow> NotTakenRows(const ApplyResult& result);

std::string_view ApplyEndingKey(ApplyEnding ending);  // "applied", "matched", ...

// Reads the sign and compares it with the file: the first read's failure, or the differences.
struct DiffResult {
  LinkResult result = kLinkOk;
  std::vector<SettingDifference> differences;
};
DiffResult DiffWithSign(RequestSender& sender, const SettingsFile& file);

nlohmann::ordered_json DifferencesJson(const std::vector<SettingDifference>& differences);

}  // namespace kestro
