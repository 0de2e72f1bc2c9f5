// The apply procedure against the simulated sign's heart in this process: what it sends, what it
// reports, and that its backup undoes it.
#include <gtest/gtest.h>

#include <algorithm>

#include "config/SettingEntries.h"
#include "config/SettingsFileIo.h"
#include "link/CommandPayload.h"
#include "sign/BaseCommands.h"
#include "sign/RadarCommands.h"
#include "sign/SettingsApply.h"
#include "tests/sign/InProcessSign.h"
#include "tests/support/TempFolder.h"

namespace kestro {
namespace {

// Records the payload of every request on its way to the sign.
class RecordingSign : public test::InProcessSign {
 public:
  LinkResult Send(const SignRequest& request, std::uint8_t* reply) override {
    // Noted before the base class runs, so a request whose reply fails is recorded too, and
    // payloads lines up with asked as long as both are cleared together.
    payloads.push_back(ToHex(request.payload));
    const LinkResult result = InProcessSign::Send(request, reply);
    // The base class returns kLinkOk only after adding to asked, so back() has an element once the
    // first test holds.
    return result == kLinkOk && asked.back().command == loseReplyTo ? kLinkNoReply : result;
  }
  std::vector<std::string> payloads;
  std::string loseReplyTo;  // the sign carries it out, its reply is lost
  std::vector<std::string> Commands() const {
    std::vector<std::string> commands;
    for (const auto& a : asked) commands.push_back(a.command);
    return commands;
  }
};

// Reads through the sign's ordinary requests, so each call adds RF, RW and RR to asked; a test
// that compares commands clears the lists afterwards. EXPECT is used because ASSERT cannot stand
// in a function that returns a value.
SignSettings SettingsHeld(test::InProcessSign& sign) {
  const SnapshotRead read = ReadSignSnapshot(sign);
  EXPECT_EQ(read.result, kLinkOk);
  return read.snapshot.Settings();
}

SettingsFile FileOf(test::InProcessSign& sign) {
  const SnapshotRead read = ReadSignSnapshot(sign);
  return SettingsFileOf(read.snapshot, "test", 0);
}

// Flattens settings to "key=text" lines, so that a failed comparison prints the setting that
// differs.
std::vector<std::string> Texts(const SignSettings& settings) {
  std::vector<std::string> texts;
  for (const SettingEntry& e : SettingEntries(settings)) texts.push_back(e.key + "=" + e.text);
  return texts;
}

class SettingsApplyTest : public ::testing::Test {
 protected:
  ApplyOptions Options() const {
    ApplyOptions options;
    options.backupFolder = folder_ / "backups";
    options.link = "test";
    options.now = 1797500000;
    return options;
  }
  // A file that asks for another schedule row 1, Sunday on, and range 3.
  SettingsFile Changed() {
    // Starting from a separate fresh sign keeps the file equal to the tested sign in everything
    // but the three edits below, which is why exactly three groups differ.
    test::InProcessSign source;
    SettingsFile file = FileOf(source);
    file.settings.schedule[0] = {true, {6, 45}, {TimeSection::kEndOfDayHour, 0}, 40};
    file.settings.days[6] = true;
    file.settings.range = 3;
    return file;
  }
  std::size_t Backups() const {
    std::error_code ec;
    // The error code form makes a backup folder that was never created count as zero backups
    // instead of throwing.
    auto it = std::filesystem::directory_iterator(folder_ / "backups", ec);
    return ec ? 0 : static_cast<std::size_t>(std::distance(it, {}));
  }

  test::TempFolder folder_{"kestro-apply"};
  ApplyObserver quiet_;
};

TEST_F(SettingsApplyTest, SendsExactlyTheDifferingGroupsAsTheirButtonsDoThenReadsBack) {
  RecordingSign sign;
  const SettingsFile file = Changed();
  const SignSettings before = SettingsHeld(sign);
  sign.asked.clear();
  sign.payloads.clear();

  const ApplyResult result = ApplySettings(sign, file, Options(), quiet_);

  EXPECT_EQ(result.ending, ApplyEnding::Applied);
  // Three reads give the current state, then each differing group goes out in one request, and the
  // same three reads check the outcome. Indexes 3 to 5 of payloads are therefore the writes.
  EXPECT_EQ(sign.Commands(),
            (std::vector<std::string>{"RF", "RW", "RR", "WBS", "WBD", "WrR", "RF", "RW", "RR"}));
  Schedule schedule{};
  for (std::size_t r = 0; r < schedule.size(); ++r) {
    const ScheduleSetting& s = file.settings.schedule[r];
    schedule[r] = {s.on, s.start, s.end, s.limitSpeed};
  }
  EXPECT_EQ(sign.payloads[3], ToHex(ScheduleRequest(schedule).payload));
  // Each byte takes three characters in the hex text, so 27 skips the nine bytes before the data,
  // and 20 characters cover seven bytes.
  EXPECT_EQ(sign.payloads[3].substr(27, 20), "01 06 2D 18 00 28 00");  // row 1: 06:45 to 24:00, 40
  // 0x11 is 17, the nine leading bytes plus the eight data bytes that 08 counts.
  EXPECT_EQ(sign.payloads[4], "11 00 10 57 42 44 00 08 00 00 01 01 01 01 01 00 01");
  EXPECT_EQ(sign.payloads[5], "0A 00 10 57 72 52 00 01 00 03");
  EXPECT_EQ(Texts(SettingsHeld(sign)), Texts(file.settings));
  ASSERT_TRUE(result.backup);
  std::string error;
  const auto backup = ReadSettingsFile(*result.backup, error);
  ASSERT_TRUE(backup) << error;
  // The backup holds the values from before the sending, not those of the applied file.
  EXPECT_EQ(Texts(backup->settings), Texts(before));
  EXPECT_TRUE(NotTakenRows(result).empty());
}

TEST_F(SettingsApplyTest, ADryRunOrAMatchingSignSendsNoSettingAndBacksNothingUp) {
  RecordingSign sign;
  ApplyOptions options = Options();
  options.dryRun = true;
  // A dry run still reads the sign, since the plan is the difference between its state and the
  // file.
  const ApplyResult dry = ApplySettings(sign, Changed(), options, quiet_);
  EXPECT_EQ(dry.ending, ApplyEnding::DryRun);
  EXPECT_EQ(dry.planned, (std::vector<SettingGroup>{SettingGroup::Schedule, SettingGroup::Days,
                                                    SettingGroup::Range}));
  EXPECT_EQ(sign.Commands(), (std::vector<std::string>{"RF", "RW", "RR"}));

  sign.asked.clear();
  const ApplyResult same = ApplySettings(sign, FileOf(sign), Options(), quiet_);
  EXPECT_EQ(same.ending, ApplyEnding::Matched);
  // The first three reads come from FileOf, which runs as an argument before the apply starts. The
  // apply adds only its own three, as a match needs no read-back.
  EXPECT_EQ(sign.Commands(), (std::vector<std::string>{"RF", "RW", "RR", "RF", "RW", "RR"}));
  EXPECT_EQ(Backups(), 0u);
}

TEST_F(SettingsApplyTest, OnlyTheChosenGroupsGoAndAreCompared) {
  RecordingSign sign;
  ApplyOptions options = Options();
  options.groups = SettingGroupSet();
  options.groups.Add(SettingGroup::Days);
  const ApplyResult result = ApplySettings(sign, Changed(), options, quiet_);
  // Schedule and range still differ from the file here, yet the ending is Applied, because groups
  // left out of the set are not compared.
  EXPECT_EQ(result.ending, ApplyEnding::Applied);
  EXPECT_EQ(sign.Commands(), (std::vector<std::string>{"RF", "RW", "RR", "WBD", "RF", "RW", "RR"}));
}

TEST_F(SettingsApplyTest, ASignOfAnotherKindIsRefusedUnlessForced) {
  RecordingSign sign;
  SettingsFile file = Changed();
  file.factory.bytes[2] = 199;  // Max 199 against the sign's Max 99
  const ApplyResult refused = ApplySettings(sign, file, Options(), quiet_);
  EXPECT_EQ(refused.ending, ApplyEnding::WrongKind);
  EXPECT_EQ(refused.kindDifferences,
            (std::vector<std::string>{"maxRange: the sign 99 (Max 99), the file 199 (Max 199)"}));
  // The kind is checked after the first read and before any write, so the refused run leaves the
  // sign unchanged and the forced run below still has all three groups to send.
  EXPECT_EQ(sign.Commands().size(), 3u);
  ApplyOptions forced = Options();
  forced.force = true;
  EXPECT_EQ(ApplySettings(sign, file, forced, quiet_).ending, ApplyEnding::Applied);
}

TEST_F(SettingsApplyTest, ARefusedGroupIsReportedTheRestGoesAndTheBackupUndoesIt) {
  RecordingSign sign;
  const SignSettings original = SettingsHeld(sign);
  // The sign answers WBD with status 5 and keeps its old days, while the other two groups go
  // through.
  sign.refuses = [](const test::AskedRequest& asked) -> std::optional<std::uint8_t> {
    if (asked.command == "WBD") return 5;
    return std::nullopt;
  };
  const ApplyResult result = ApplySettings(sign, Changed(), Options(), quiet_);
  EXPECT_EQ(result.ending, ApplyEnding::NotTaken);
  ASSERT_EQ(result.groups.size(), 3u);
  EXPECT_EQ(result.groups[0].fate, GroupFate::Taken);
  EXPECT_EQ(result.groups[1].fate, GroupFate::Refused);
  EXPECT_EQ(result.groups[2].fate, GroupFate::Taken);
  const auto rows = NotTakenRows(result);
  // One row tells of the refused request and one of the value it left wrong. Sunday is the only
  // day that differs, so it alone gets a row.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].setting, "days");
  EXPECT_EQ(rows[0].reason, "refused (status 0x05)");
  EXPECT_EQ(rows[1].setting, "days.Sunday");
  EXPECT_EQ(rows[1].reason, "read back off");
  EXPECT_EQ(rows[1].fileText, "on");

  // With the refusal lifted, applying the backup puts the schedule and range back; the days were
  // never changed.
  sign.refuses = nullptr;
  ASSERT_TRUE(result.backup);
  std::string error;
  const auto backup = ReadSettingsFile(*result.backup, error);
  ASSERT_TRUE(backup) << error;
  EXPECT_EQ(ApplySettings(sign, *backup, Options(), quiet_).ending, ApplyEnding::Applied);
  EXPECT_EQ(Texts(SettingsHeld(sign)), Texts(original));
}

TEST_F(SettingsApplyTest, ASignThatGoesSilentStopsTheSendingAndIsReported) {
  RecordingSign sign;
  // Latches at the first WBD, so every later request fails as well, the read-back included.
  bool silent = false;
  sign.linkFails = [&silent](const test::AskedRequest& asked) {
    silent = silent || asked.command == "WBD";
    return silent ? kLinkNoReply : kLinkOk;
  };
  const ApplyResult result = ApplySettings(sign, Changed(), Options(), quiet_);
  EXPECT_EQ(result.ending, ApplyEnding::NotTaken);
  // Requests are recorded before the link fails them, so WBD and the one RF that ends the
  // read-back appear, while WrR was never tried.
  EXPECT_EQ(sign.Commands(), (std::vector<std::string>{"RF", "RW", "RR", "WBS", "WBD", "RF"}));
  ASSERT_EQ(result.groups.size(), 3u);
  EXPECT_EQ(result.groups[1].fate, GroupFate::NoAnswer);
  EXPECT_EQ(result.groups[2].fate, GroupFate::NotSent);
  EXPECT_EQ(result.readBackResult, kLinkNoReply);
  const auto rows = NotTakenRows(result);
  // With no read-back there are no values to compare, so a single read-back row takes the place of
  // rows such as days.Sunday.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].reason, "no answer (Error 0X42)");
  EXPECT_EQ(rows[1].setting, "radar.range");
  EXPECT_EQ(rows[1].reason, "not sent");
  EXPECT_EQ(rows[2].setting, "read-back");
  // The backup is written before the first setting goes out, so it is there even when the sending
  // breaks off.
  EXPECT_TRUE(result.backup && std::filesystem::exists(*result.backup));
  const auto json = ApplyResultJson(result);
  EXPECT_EQ(json["ending"], "notTaken");
  EXPECT_EQ(json["groups"][1]["fate"], "noAnswer");
}

TEST_F(SettingsApplyTest, AReplyLostOnTheWayBackCountsWhenTheReadBackShowsTheValue) {
  RecordingSign sign;
  // Range is the last group sent, so no other group waits behind the lost reply, and the read-back
  // that follows finds 3 on the sign.
  sign.loseReplyTo = "WrR";
  const ApplyResult result = ApplySettings(sign, Changed(), Options(), quiet_);
  EXPECT_EQ(result.ending, ApplyEnding::Applied);
  ASSERT_EQ(result.groups.size(), 3u);
  EXPECT_EQ(result.groups[2].fate, GroupFate::Taken);
}

TEST_F(SettingsApplyTest, AFirstReadThatFailsSendsNothing) {
  RecordingSign sign;
  sign.linkFails = [](const test::AskedRequest& asked) {
    // RR is the last of the three reads, so the failure comes when the snapshot is nearly
    // complete; even then nothing is written, neither a setting nor a backup.
    return asked.command == "RR" ? kLinkBadCrc : kLinkOk;
  };
  const ApplyResult result = ApplySettings(sign, Changed(), Options(), quiet_);
  EXPECT_EQ(result.ending, ApplyEnding::ReadFailed);
  EXPECT_EQ(result.readResult, kLinkBadCrc);
  EXPECT_EQ(sign.Commands().size(), 3u);
  EXPECT_EQ(Backups(), 0u);
}

}  // namespace
}  // namespace kestro
