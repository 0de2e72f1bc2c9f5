// The apply's result as rows and JSON, for the command line, the page and the fleet alike.
#include <cstdio>

#include "sign/SettingsApply.h"

namespace kestro {
namespace {

using Json = nlohmann::ordered_json;

// The wording for people; FateKey gives the fixed keys for programs.
std::string FateText(const GroupOutcome& outcome) {
  // Room enough: a status is one byte, so the longest text is "0xFF" and its terminating zero,
  // five characters.
  char status[8];
  std::snprintf(status, sizeof status, "0x%02X", static_cast<unsigned>(outcome.status));
  switch (outcome.fate) {
    case GroupFate::Taken:
      return "taken";
    case GroupFate::Refused:
      return std::string("refused (status ") + status + ")";
    case GroupFate::NoAnswer:
      return "no answer (" + LinkErrorText(outcome.result) + ")";
    case GroupFate::NotSent:
      return "not sent";
    case GroupFate::ReadBackDiffers:
      return "read back different";
  }
  return "";
}

// These strings are part of the JSON that scripts read, so changing one breaks its readers.
std::string_view FateKey(GroupFate fate) {
  switch (fate) {
    case GroupFate::Taken:
      return "taken";
    case GroupFate::Refused:
      return "refused";
    case GroupFate::NoAnswer:
      return "noAnswer";
    case GroupFate::NotSent:
      return "notSent";
    case GroupFate::ReadBackDiffers:
      return "readBackDiffers";
  }
  return "";
}

}  // namespace

std::string_view ApplyEndingKey(ApplyEnding ending) {
  switch (ending) {
    case ApplyEnding::Applied:
      return "applied";
    case ApplyEnding::Matched:
      return "matched";
    case ApplyEnding::DryRun:
      return "dryRun";
    case ApplyEnding::NotTaken:
      return "notTaken";
    case ApplyEnding::ReadFailed:
      return "readFailed";
    case ApplyEnding::WrongKind:
      return "wrongKind";
    case ApplyEnding::BackupFailed:
      return "backupFailed";
  }
  return "";
}

// Rows come in three parts: groups that failed in sending, a read-back that failed, and settings
// that still differ. A refused group can therefore appear twice, once with its status and once for
// each of its settings that the sign holds otherwise.
std::vector<NotTakenRow> NotTakenRows(const ApplyResult& result) {
  std::vector<NotTakenRow> rows;
  for (const GroupOutcome& outcome : result.groups) {
    // A group read back different gets no row of its own, since its settings follow from
    // result.after with both values.
    if (outcome.fate == GroupFate::Taken || outcome.fate == GroupFate::ReadBackDiffers) continue;
    rows.push_back({std::string(SettingGroupKey(outcome.group)), FateText(outcome), ""});
  }
  // ReadBackGroups leaves after empty when the read fails, so without this row a run whose groups
  // were all accepted would end as NotTaken with nothing to explain it.
  if (result.readBackResult != kLinkOk) {
    rows.push_back({"read-back", "no answer (" + LinkErrorText(result.readBackResult) + ")", ""});
  }
  for (const SettingDifference& difference : result.after) {
    rows.push_back(
        {difference.key,
         "read back " + (difference.signText.empty() ? std::string("-") : difference.signText),
         difference.fileText});
  }
  return rows;
}

Json DifferencesJson(const std::vector<SettingDifference>& differences) {
  // An explicit array, so no differences gives [] and not null.
  Json list = Json::array();
  for (const SettingDifference& difference : differences) {
    Json row;
    row["setting"] = difference.key;
    row["group"] = std::string(SettingGroupKey(difference.group));
    row["sign"] = difference.signText;
    row["file"] = difference.fileText;
    list.push_back(row);
  }
  return list;
}

// One row per outcome in the order planned, including those not sent.
Json GroupOutcomesJson(const std::vector<GroupOutcome>& outcomes) {
  Json groups = Json::array();
  for (const GroupOutcome& outcome : outcomes) {
    Json row;
    row["group"] = std::string(SettingGroupKey(outcome.group));
    row["fate"] = std::string(FateKey(outcome.fate));
    // The two extra keys exclude each other and are absent for other fates, so a reader must not
    // expect them in each row.
    if (outcome.fate == GroupFate::NoAnswer) row["error"] = LinkErrorText(outcome.result);
    // Goes out as a number: status 0x05 is 5 here, while FateText writes it in hexadecimal.
    if (outcome.fate == GroupFate::Refused) row["status"] = outcome.status;
    groups.push_back(row);
  }
  return groups;
}

// The ending, succeeded and the four lists are present whatever happened, the lists as [] when the
// run ended before filling them. Errors, kind differences and the backup appear only when there is
// something to tell.
Json ApplyResultJson(const ApplyResult& result) {
  Json json;
  json["ending"] = std::string(ApplyEndingKey(result.ending));
  json["succeeded"] = result.Succeeded();
  if (result.readResult != kLinkOk) json["readError"] = LinkErrorText(result.readResult);
  if (!result.kindDifferences.empty()) json["kindDifferences"] = result.kindDifferences;
  json["before"] = DifferencesJson(result.before);
  Json planned = Json::array();
  for (const SettingGroup group : result.planned)
    planned.push_back(std::string(SettingGroupKey(group)));
  // Differs from groups in a dry run or after a failed backup: planned names what would go, while
  // groups stays empty because nothing was sent.
  json["planned"] = planned;
  if (result.backup) json["backup"] = result.backup->string();
  if (!result.backupError.empty()) json["backupError"] = result.backupError;
  json["groups"] = GroupOutcomesJson(result.groups);
  if (result.readBackResult != kLinkOk)
    json["readBackError"] = LinkErrorText(result.readBackResult);
  // An empty list proves a match only if the read-back took place, so read it together with ending
  // and readBackError.
  json["after"] = DifferencesJson(result.after);
  return json;
}

}  // namespace kestro
