// The record a download leaves beside its files: checksums any tool can check, what the run saw
// of the sign and its clock, written however the run ends; and partial copies that do not pile
// up from one attempt to the next.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sign/Download.h"
#include "sign/DownloadRecord.h"
#include "tests/sign/InProcessSign.h"
#include "tests/support/FileContent.h"
#include "tests/support/TempFolder.h"

namespace kestro::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Known answers (FIPS 180-2): the empty input and "abc".
constexpr const char* kEmptySha256 =
    "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
constexpr const char* kAbcSha256 =
    "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

// Takes the characters without a terminating zero, so Text("") is a file of no bytes.
Bytes Text(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// Looks at the folder itself, not at subfolders. The names are sorted because directory_iterator
// gives no fixed order, and the tests compare whole lists.
std::vector<std::string> NamesEndingIn(const fs::path& folder, std::string_view end) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    // This implicit conversion compiles only where the native path string is std::string, as on
    // Linux.
    const std::string name = entry.path().filename();
    if (name.ends_with(end)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Keeps whole messages, because these tests read the detail, where the record's name stands, as
// well as the text.
struct Closing : DownloadObserver {
  void OnMessage(const DownloadMessage& message) override { messages.push_back(message); }
  std::vector<DownloadMessage> messages;
};

// Sign and folder last for the whole test, so a second Run meets what the first left behind. Tests
// that loop over cases build their own sign and folder instead, to keep one case out of the next.
class Record : public ::testing::Test {
 protected:
  // Overwrites folder, pause, program and link in whatever options it is given. The messages are
  // cleared first, so seen holds those of the latest run only; the sign's list of requests is not
  // cleared.
  DownloadOutcome Run(DownloadOptions options = {}) {
    options.folder = folder.Path();
    options.pause = [] {};
    options.program = "kestro-test";
    options.link = {"tcp", "127.0.0.1:8000"};
    seen.messages.clear();
    return RunDownload(sign, seen, options);
  }
  // The record's JSON, checking that its .sha256 stands beside it.
  Json RecordOf(const DownloadOutcome& outcome) const {
    EXPECT_TRUE(outcome.record && outcome.record->Written());
    // An ASSERT_ macro returns no value and so cannot be used in a function that returns Json. The
    // check is repeated to leave before a missing file name is used.
    if (!outcome.record || !outcome.record->Written()) return Json();
    EXPECT_TRUE(fs::is_regular_file(folder / outcome.record->sha256Name));
    return Json::parse(ReadLocalText(folder / outcome.record->jsonName));
  }
  static std::vector<std::string> LocalNames(const Json& record) {
    std::vector<std::string> names;
    for (const Json& file : record["files"]) names.push_back(file["localName"]);
    return names;
  }

  InProcessSign sign;
  Closing seen;
  TempFolder folder{"kestro-record"};
};

TEST_F(Record, ListsEveryCopyWithItsSha256InSha256sumsFormat) {
  sign.files.Put("DAT00001.CSV", Text("abc"));
  sign.files.Put("DAT00002.CSV", Text(""));
  // Takes the name of the second file beforehand, so its copy becomes DAT00002-1.CSV. The checksum
  // line must carry that local name, or sha256sum would check the earlier copy.
  folder.Write("DAT00002.CSV", "an earlier copy");
  const DownloadOutcome outcome = Run();
  ASSERT_TRUE(outcome.Complete());
  // The format is the hash, two spaces, the local name and a newline. The empty file is listed
  // too, with the hash of no input.
  EXPECT_EQ(ReadLocalText(folder / outcome.record->sha256Name),
            std::string(kAbcSha256) + "  DAT00001.CSV\n" + kEmptySha256 + "  DAT00002-1.CSV\n");

  const Json record = RecordOf(outcome);
  EXPECT_EQ(record["outcome"], "complete");
  EXPECT_TRUE(record["reason"].is_null());
  EXPECT_EQ(record["program"], "kestro-test");
  EXPECT_EQ(record["link"]["address"], "127.0.0.1:8000");
  ASSERT_EQ(record["files"].size(), 2u);
  const Json& first = record["files"][0];
  EXPECT_EQ(first["nameOnSign"], "DAT00001.CSV");
  // The hex form of the name is left out for a plain ASCII name such as this one.
  EXPECT_FALSE(first.contains("nameOnSignHex"));
  EXPECT_EQ(first["size"], 3);
  EXPECT_EQ(first["sha256"], kAbcSha256);
  EXPECT_EQ(first["deletedOnSign"], true);
  EXPECT_EQ(record["files"][1]["localName"], "DAT00002-1.CSV");
  // The sign's factory block, as kestro read --json gives it.
  EXPECT_EQ(record["factory"]["hex"].get<std::string>().size(), 22u * 3 - 1);
  EXPECT_TRUE(record["factory"].contains("deviceType"));
  EXPECT_TRUE(record["factoryNotRead"].is_null());
  EXPECT_EQ(outcome.record->jsonName.substr(0, 16), "kestro-download-");
  EXPECT_EQ(outcome.record->sha256Name,
            outcome.record->jsonName.substr(0, outcome.record->jsonName.size() - 5) + ".sha256");
}

// The first three requests are pinned by position, and the counts over the whole run show that
// neither identity request is repeated later.
TEST_F(Record, IdentityAndClockAreReadOnceBeforeTheListSize) {
  sign.files.Put("DAT00001.CSV", Text("abc"));
  Run();
  ASSERT_GE(sign.asked.size(), 3u);
  EXPECT_EQ(sign.asked[0].command, "RF");
  EXPECT_EQ(sign.asked[1].command, "RBT");
  EXPECT_EQ(sign.asked[2].command, "FLA");
  EXPECT_EQ(sign.Asked("RF").size(), 1u);
  EXPECT_EQ(sign.Asked("RBT").size(), 1u);
}

TEST_F(Record, AClockAnHourAheadOfLocalTimeReads3600Seconds) {
  // tm_gmtoff is the local offset in seconds east of UTC, so now + tm_gmtoff is the local wall
  // time counted as if it were UTC. At two hours east the sign's offset becomes now + 7200 + 3600.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The in-process sign's host clock stands at 0: its clock is the offset alone.
  sign.state.clockOffset = now + local.tm_gmtoff + 3600;
  sign.files.Put("DAT00001.CSV", Text("abc"));
  const Json record = RecordOf(Run());
  ASSERT_TRUE(record["clockDifferenceSeconds"].is_number());
  // The run reads the computer's clock a little after now was taken, hence the 2 seconds of
  // tolerance.
  EXPECT_NEAR(record["clockDifferenceSeconds"].get<double>(), 3600.0, 2.0);
  EXPECT_TRUE(record["signClock"].is_string());
  EXPECT_TRUE(record["computerClockUtc"].get<std::string>().ends_with("Z"));
}

TEST_F(Record, ASignSilentOnItsIdentityIsDownloadedAndTheRecordSaysSo) {
  const struct {
    const char* silentOn;
    const char* notRead;
    const char* stillRead;
  } cases[] = {{"RBT", "signClockNotRead", "factory"}, {"RF", "factoryNotRead", "signClock"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.silentOn);
    TempFolder out;
    InProcessSign silent;
    silent.files.Put("DAT00001.CSV", Text("abc"));
    // Fails just the one command and lets the rest through. The lambda holds c by reference, which
    // is fine as silent ends with the same pass of the loop.
    silent.linkFails = [&c](const AskedRequest& r) {
      return r.command == c.silentOn ? kLinkNoReply : kLinkOk;
    };
    DownloadOptions options;
    options.folder = out.Path();
    options.pause = [] {};
    Closing closing;
    const DownloadOutcome outcome = RunDownload(silent, closing, options);
    EXPECT_TRUE(outcome.Complete());
    EXPECT_FALSE(silent.files.Has("DAT00001.CSV"));
    // RecordOf cannot be used here: it looks in the fixture's folder, and this case writes to out.
    const Json record = Json::parse(ReadLocalText(out / outcome.record->jsonName));
    EXPECT_EQ(record["outcome"], "complete");
    // The field holds the reason as text when the block was not read, and is null when it was.
    EXPECT_EQ(record[c.notRead], "Error 0X42: no complete reply arrived");
    EXPECT_FALSE(record[c.stillRead].is_null());
    // Without the sign's time there is nothing to subtract, so the difference is null rather than
    // 0.
    if (std::string(c.silentOn) == "RBT") {
      EXPECT_TRUE(record["clockDifferenceSeconds"].is_null());
    }
  }
}

// However the run ends, the record lists exactly the files copied and says why it ended.
TEST_F(Record, ACancelledOrFailedRunListsExactlyTheFilesCopied) {
  // A null readFails selects the cancelled run. In the failing run the stretch at offset 512 is
  // lost; the 1024 in the expected reason equals that offset plus the 512 bytes asked for.
  const struct {
    const char* what;
    std::function<bool()> cancelled;
    const char* readFails;
    const char* outcome;
    const char* reason;
  } cases[] = {
      {"cancel in the second file", nullptr, nullptr, "cancelled",
       "Download cancelled: 1 of 3 files copied."},
      {"read failure in the second file", nullptr, "read-fail:512@DAT00002.CSV", "failed",
       "Read Config Error\nstart 1024 - read 512.error: step 1   :DAT00002.CSV"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder out;
    InProcessSign fresh;
    fresh.files.Put("DAT00001.CSV", ContentPattern(100, 1));
    fresh.files.Put("DAT00002.CSV", ContentPattern(2000, 2));
    fresh.files.Put("DAT00003.CSV", ContentPattern(100, 3));
    DownloadOptions options;
    options.folder = out.Path();
    options.pause = [] {};
    if (c.readFails) {
      std::string error;
      fresh.faults = FaultPlan({*ParseFault(c.readFails, error)});
    } else {
      // The fourth FR is the second stretch of DAT00002.CSV: one read for the list, one for the
      // 100 bytes of the first file, then two of the second. From then on the answer stays true.
      options.cancelled = [&fresh] { return fresh.Asked("FR").size() >= 4; };
    }
    Closing closing;
    const DownloadOutcome outcome = RunDownload(fresh, closing, options);
    const Json record = Json::parse(ReadLocalText(out / outcome.record->jsonName));
    EXPECT_EQ(record["outcome"], c.outcome);
    EXPECT_EQ(record["reason"], c.reason);
    EXPECT_EQ(LocalNames(record), std::vector<std::string>{"DAT00001.CSV"});
    ASSERT_EQ(record["partial"].size(), 1u);
    EXPECT_EQ(record["partial"][0]["localName"], "DAT00002.CSV.part");
    // The partial copy is in the JSON only. A checksum for it would let a checking tool pass an
    // incomplete file as good.
    EXPECT_EQ(ReadLocalText(out / outcome.record->sha256Name).find("DAT00002"), std::string::npos);
    // The last message names the partial copy and the record.
    ASSERT_FALSE(closing.messages.empty());
    const std::string& detail = closing.messages.back().detail;
    EXPECT_NE(detail.find("A partial copy stays in DAT00002.CSV.part"), std::string::npos);
    EXPECT_NE(detail.find(outcome.record->jsonName), std::string::npos);
  }
}

TEST_F(Record, EveryEndLeavesARecordAndTheLastMessageNamesIt) {
  // No data at all: still a record, with no file in it.
  const DownloadOutcome outcome = Run();
  EXPECT_EQ(outcome.end, DownloadEnd::kNoData);
  const Json record = RecordOf(outcome);
  EXPECT_TRUE(record["files"].empty());
  // The checksum file is still written, with no lines in it.
  EXPECT_EQ(ReadLocalText(folder / outcome.record->sha256Name), "");
  ASSERT_EQ(seen.messages.size(), 1u);
  EXPECT_EQ(seen.messages[0].text, "No Data!");
  EXPECT_EQ(seen.messages[0].detail, "Record: " + outcome.record->jsonName + ", .sha256");
}

// A file left out because of its extension is not passed over silently: the record names it and
// gives a reason that mentions CSV.
TEST_F(Record, SkippedNamesAreListedWithWhy) {
  sign.files.Put("DAT00001.CSV", Text("abc"));
  sign.files.Put("LOG.TXT", Text("log"));
  const Json record = RecordOf(Run());
  ASSERT_EQ(record["skipped"].size(), 1u);
  EXPECT_EQ(record["skipped"][0]["nameOnSign"], "LOG.TXT");
  EXPECT_NE(record["skipped"][0]["reason"].get<std::string>().find("CSV"), std::string::npos);
}

TEST_F(Record, ASecondRecordInTheSameSecondTakesAFreeName) {
  LocalFileError error;
  std::optional<DownloadFolder> open = DownloadFolder::Open(folder.Path(), error);
  ASSERT_TRUE(open);
  DownloadOutcome outcome;
  // A fixed start time gives both records the same base name, as the name holds the UTC start to
  // the second.
  outcome.started = std::chrono::system_clock::from_time_t(1797500000);  // 2026-12-17T09:33:20Z
  const RecordFiles first = WriteRecord(*open, outcome, DownloadOptions{});
  const RecordFiles second = WriteRecord(*open, outcome, DownloadOptions{});
  EXPECT_EQ(first.jsonName, "kestro-download-20261217T093320Z.json");
  EXPECT_EQ(second.jsonName, "kestro-download-20261217T093320Z-1.json");
  // The checksum file takes the same number as its JSON file, so the pair can still be matched by
  // name.
  EXPECT_EQ(second.sha256Name, "kestro-download-20261217T093320Z-1.sha256");
  // Records leave no temporary file behind once they are written.
  EXPECT_EQ(NamesEndingIn(folder.Path(), ".tmp"), std::vector<std::string>{});
}

TEST_F(Record, ClockDifferenceIsTheSignMinusLocalTime) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, while ClockTime holds the calendar year and months
  // 1 to 12.
  const ClockTime asLocal{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                          local.tm_hour,        local.tm_min,     local.tm_sec};
  const SystemTime at = std::chrono::system_clock::from_time_t(now);
  EXPECT_EQ(ClockDifferenceSeconds(asLocal, at), 0);
  ClockTime behind = asLocal;
  behind.year -= 1;
  // One year back is 365 or 366 days, so a limit of 364 days holds in both cases and leaves a day
  // of slack for a change of local offset.
  EXPECT_LT(*ClockDifferenceSeconds(behind, at), -364 * 86400);
  // Month 13 is no calendar time, and the answer is then no value at all, not a number a reader
  // could take for a real difference.
  EXPECT_EQ(ClockDifferenceSeconds({2024, 13, 1, 0, 0, 0}, at), std::nullopt);
}

// A failed or cancelled attempt leaves NAME.part; the next attempt writes over its own partial
// copy instead of adding NAME-1.part, and the complete copy leaves none. A .part the download
// did not make is never touched.
TEST_F(Record, PartialCopiesDoNotPileUp) {
  folder.Write("X.CSV.part", "someone else's");
  sign.files.Put("DAT00001.CSV", ContentPattern(2000, 1));
  // Lists the folder anew at each call, so each check sees the state after the latest run.
  const auto parts = [this] { return NamesEndingIn(folder.Path(), ".part"); };
  const std::vector<std::string> foreign{"X.CSV.part"};
  const std::vector<std::string> own{"DAT00001.CSV.part", "X.CSV.part"};
  std::string error;
  sign.faults = FaultPlan({*ParseFault("read-fail:1024@DAT00001.CSV", error)});
  Run();
  EXPECT_EQ(parts(), own);
  EXPECT_EQ(fs::file_size(folder / "DAT00001.CSV.part"), 1024u);
  // Failing earlier than the first time is what proves the file starts afresh: an appended copy
  // would hold 1024 + 512 = 1536 bytes, and one written over without truncation would still hold
  // 1024.
  sign.faults = FaultPlan({*ParseFault("read-fail:512@DAT00001.CSV", error)});
  Run();
  EXPECT_EQ(parts(), own);
  EXPECT_EQ(fs::file_size(folder / "DAT00001.CSV.part"), 512u);
  // An empty plan lets the third run finish. Its partial copy then takes the final name, which
  // leaves only the foreign .part file.
  sign.faults = FaultPlan();
  const DownloadOutcome outcome = Run();
  EXPECT_TRUE(outcome.Complete());
  EXPECT_EQ(parts(), foreign);
  EXPECT_EQ(ReadLocalText(folder / "X.CSV.part"), "someone else's");
  EXPECT_EQ(fs::file_size(folder / "DAT00001.CSV"), 2000u);
  EXPECT_TRUE(outcome.PartialCopies().empty());
}

}  // namespace
}  // namespace kestro::test
