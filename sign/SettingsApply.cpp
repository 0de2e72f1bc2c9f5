/*
 * Carries a settings file over to a sign in two halves. PlanApply reads the sign and compares;
 * ApplyPlanned narrows that comparison to the chosen groups, writes the backup, sends through
 * SendGroups and lets ReadBackGroups settle the outcome. An ApplyResult travels through both, and
 * each early return sets the ending that explains it. The table of steps ties a group to its
 * request builder. The backup must stay ahead of the first send, because it is what preserves the
 * sign's former values.
 */
#include "sign/SettingsApply.h"

#include <array>

#include "config/SettingsFileIo.h"
#include "config/SignKind.h"
#include "link/ReplyFrame.h"
#include "sign/AdvancedCommands.h"
#include "sign/BaseCommands.h"
#include "sign/RadarCommands.h"

namespace kestro {
namespace {

SignRequest ScheduleOf(const SignSettings& s) {
  Schedule schedule{};
  for (std::size_t row = 0; row < schedule.size(); ++row) {
    const ScheduleSetting& values = s.schedule[row];
    schedule[row] = {values.on, values.start, values.end, values.limitSpeed};
  }
  return ScheduleRequest(schedule);
}

SignRequest DaysOf(const SignSettings& s) {
  return DaysRequest(s.days);
}

SignRequest BrightnessOf(const SignSettings& s) {
  return BrightnessRequest(s.brightnessMode == kBrightnessAuto, s.brightnessLevel);
}

SignRequest OutputOf(const SignSettings& s) {
  return OutputsRequest({s.greenMode, s.greenTime, s.redMode, s.redTime, s.thirdTime});
}

// ApplyStepOf indexes this table by the enum's value, so the rows must stand in the order of
// SettingGroup. A row left out at the end would still compile and leave a null request function.
// The radar's target type and direction have no row, so an apply does not send them.
constexpr std::array<ApplyStep, kSettingGroups.size()> kSteps{{
    {SettingGroup::Schedule, "WBS", ScheduleOf},
    {SettingGroup::Days, "WBD", DaysOf},
    {SettingGroup::Brightness, "WBB", BrightnessOf},
    {SettingGroup::MainOutput, "WBM", OutputOf},
    {SettingGroup::Range, "WrR",
     [](const SignSettings& s) { return RadarSettingRequest(RadarSetting::Range, s.range); }},
    {SettingGroup::CosHorizontal, "WrH",
     [](const SignSettings& s) {
       return RadarSettingRequest(RadarSetting::CosHorizontal, s.cosHorizontal);
     }},
    {SettingGroup::SpeedUnit, "WrS",
     [](const SignSettings& s) {
       return RadarSettingRequest(RadarSetting::SpeedUnit, s.speedUnit);
     }},
    {SettingGroup::CosVertical, "WrV",
     [](const SignSettings& s) {
       return RadarSettingRequest(RadarSetting::CosVertical, s.cosVertical);
     }},
    {SettingGroup::CutSpeed, "WAC",
     [](const SignSettings& s) { return CutSpeedRequest(s.cutSpeed); }},
    {SettingGroup::LimitMode, "WAL",
     [](const SignSettings& s) { return LimitModeRequest(s.limitMode); }},
}};

// Taken is provisional here: it says only that the sign answered with status 0. ReadBackGroups may
// still turn it into ReadBackDiffers, or NoAnswer into Taken.
GroupOutcome SendGroup(RequestSender& sender, const ApplyStep& step, const SignSettings& settings) {
  GroupOutcome outcome{step.group};
  std::uint8_t reply[kReplyBufferSize] = {};
  outcome.result = sender.Send(step.request(settings), reply);
  if (outcome.result != kLinkOk) {
    outcome.fate = GroupFate::NoAnswer;
  } else if (ReplyStatus(reply) != 0) {
    outcome.fate = GroupFate::Refused;
    outcome.status = ReplyStatus(reply);
  } else {
    outcome.fate = GroupFate::Taken;
  }
  return outcome;
}

}  // namespace

std::vector<GroupOutcome> SendGroups(RequestSender& sender, const SignSettings& settings,
                                     const std::vector<SettingGroup>& planned,
                                     ApplyObserver& observer) {
  std::vector<GroupOutcome> outcomes;
  bool stopped = false;
  for (const SettingGroup group : planned) {
    // Starts as NotSent and stays so once sending has stopped. With three groups planned and the
    // second unanswered, the fates are Taken, NoAnswer, NotSent, and the observer hears of all
    // three.
    GroupOutcome outcome{group};
    if (!stopped) outcome = SendGroup(sender, ApplyStepOf(group), settings);
    // Only a missing answer stops the loop; a refusal shows that the link still works.
    stopped = stopped || outcome.fate == GroupFate::NoAnswer;
    outcomes.push_back(outcome);
    observer.OnGroupSent(outcome);
  }
  return outcomes;
}

// Changes the fates in outcomes in place, so it must run after SendGroups has filled them.
ReadBackResult ReadBackGroups(RequestSender& sender, const SignSettings& wanted,
                              SettingGroupSet groups, std::vector<GroupOutcome>& outcomes) {
  ReadBackResult back;
  const SnapshotRead again = ReadSignSnapshot(sender);
  back.result = again.result;
  if (again.result == kLinkOk) {
    back.snapshot = again.snapshot;
    back.after = CompareSettings(again.snapshot.Settings(), wanted, groups);
  }
  // The comparison covers every group in the set passed in, also those that matched before and
  // were not sent; a difference in one of them prevents allTaken too.
  back.allTaken = again.result == kLinkOk && back.after.empty();
  for (GroupOutcome& outcome : outcomes) {
    // With no read-back nothing is proven, so each group counts as differing. That keeps NoAnswer
    // as it is, while the test of the result below keeps an accepted group from being called
    // ReadBackDiffers.
    bool differs = again.result != kLinkOk;
    for (const SettingDifference& difference : back.after) {
      differs = differs || difference.group == outcome.group;
    }
    // A reply lost on the way back: the sign holds the value, so the group took.
    if (outcome.fate == GroupFate::NoAnswer && !differs) outcome.fate = GroupFate::Taken;
    if (outcome.fate == GroupFate::Taken && differs && again.result == kLinkOk) {
      outcome.fate = GroupFate::ReadBackDiffers;
    }
    // Refused and NotSent are not changed above, so one such outcome is enough to make this false.
    back.allTaken = back.allTaken && outcome.fate == GroupFate::Taken;
  }
  return back;
}

std::span<const ApplyStep> ApplySteps() {
  return kSteps;
}

const ApplyStep& ApplyStepOf(SettingGroup group) {
  return kSteps[static_cast<std::size_t>(group)];
}

ApplyPlan PlanApply(RequestSender& sender, const SettingsFile& file, const ApplyOptions& options) {
  ApplyPlan plan;
  ApplyResult& result = plan.result;
  const SnapshotRead read = ReadSignSnapshot(sender);
  result.readResult = read.result;
  if (read.result != kLinkOk) {
    result.ending = ApplyEnding::ReadFailed;
    return plan;
  }
  plan.snapshot = read.snapshot;
  result.kindDifferences = SignKindDifferences(read.snapshot.factory, file.factory);
  // When forced, the differences stay in the result, so the report still shows that the kinds did
  // not match.
  if (!result.kindDifferences.empty() && !options.force) {
    result.ending = ApplyEnding::WrongKind;
    return plan;
  }
  result.before = CompareSettings(read.snapshot.Settings(), file.settings, options.groups);
  result.planned = DifferingGroups(result.before);
  if (result.planned.empty()) {
    result.ending = ApplyEnding::Matched;
    return plan;
  }
  // The ending is still its default, ReadFailed, at this point: look at ready first, and at the
  // ending only when ready is false.
  plan.ready = true;
  return plan;
}

ApplyResult ApplyPlanned(RequestSender& sender, const SettingsFile& file, const ApplyPlan& plan,
                         const ApplyOptions& options, ApplyObserver& observer) {
  // Works on a copy, so one plan can be tried with several choices of groups, for instance a dry
  // run and then the real one.
  ApplyResult result = plan.result;
  if (!plan.ready) return result;
  // Only the chosen groups of the plan's comparison: the sign is not read or compared again.
  std::erase_if(result.before, [&](const SettingDifference& difference) {
    return !options.groups.Has(difference.group);
  });
  // The choice can only narrow the plan. If range and cut speed differ and only cut speed is
  // chosen, one group is sent; a group the plan did not compare cannot be added here.
  result.planned = DifferingGroups(result.before);
  if (result.planned.empty()) {
    result.ending = ApplyEnding::Matched;
    return result;
  }
  if (options.dryRun) {
    result.ending = ApplyEnding::DryRun;
    return result;
  }
  // Built from the snapshot taken while planning, so it holds the values the comparison was made
  // against.
  const SettingsFile backup = SettingsFileOf(plan.snapshot, options.link, options.now);
  result.backup = WriteBackup(options.backupFolder, backup, result.backupError);
  if (!result.backup) {
    result.ending = ApplyEnding::BackupFailed;
    return result;
  }
  observer.OnBackup(*result.backup);
  result.groups = SendGroups(sender, file.settings, result.planned, observer);
  const ReadBackResult back = ReadBackGroups(sender, file.settings, options.groups, result.groups);
  result.readBackResult = back.result;
  result.after = back.after;
  // NotTaken covers a refusal, a missing answer, a differing value and a failed read-back; the
  // groups, after and readBackResult tell them apart.
  result.ending = back.allTaken ? ApplyEnding::Applied : ApplyEnding::NotTaken;
  return result;
}

ApplyResult ApplySettings(RequestSender& sender, const SettingsFile& file,
                          const ApplyOptions& options, ApplyObserver& observer) {
  // The same options serve both halves, so the narrowing in ApplyPlanned removes nothing.
  return ApplyPlanned(sender, file, PlanApply(sender, file, options), options, observer);
}

DiffResult DiffWithSign(RequestSender& sender, const SettingsFile& file) {
  DiffResult diff;
  const SnapshotRead read = ReadSignSnapshot(sender);
  diff.result = read.result;
  // After a failed read the list stays empty, which looks like a match: callers must check result
  // first. The sign's kind is not compared here.
  if (read.result == kLinkOk)
    diff.differences = CompareSettings(read.snapshot.Settings(), file.settings);
  return diff;
}

}  // namespace kestro
