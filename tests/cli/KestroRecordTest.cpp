// The download record end to end: kestro download against kestro-sim, then the real
// sha256sum -c and kestro verify in the folder; the sign's clock as the record states it.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/cli/KestroSimFixture.h"
#include "tests/support/FileContent.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SimProcess.h"
#include "tests/support/TempFolder.h"

namespace kestro {
namespace {

namespace fs = std::filesystem;
using test::Holds;
using test::ReadLocalText;
using test::RunProgram;
using test::SimOptions;
using test::TempFolder;

// The one file of the folder whose name ends so.
std::string OnlyNameEndingIn(const fs::path& folder, const std::string& end) {
  // Directory order is unspecified, so all matches are collected; a second one fails the test
  // instead of being picked by chance.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().ends_with(end)) names.push_back(entry.path().filename());
  }
  // ASSERT cannot be used in a function that returns a value, so the test runs on after a failure
  // and the empty case needs its own return.
  EXPECT_EQ(names.size(), 1u) << end;
  return names.empty() ? std::string() : names[0];
}

// Tests put files into the sign's data folder, start the simulator, download into out_ and then
// examine that folder. out_ is new for each test, which is what lets Record() insist on a single
// .json file.
class KestroRecord : public test::KestroSimFixture {
 protected:
  void Put(const std::string& name, const std::string& content) {
    // The temporary stream closes at the end of the statement, so the content is written out
    // before the simulator starts.
    std::ofstream(signData_ / name, std::ios::binary) << content;
  }
  test::ProgramRun Download() { return Kestro({"download", "--out", out_.Path().string()}); }
  test::ProgramRun Verify(std::vector<std::string> more = {}) {
    // Puts the command and folder in front of the options: {"--json"} becomes verify, folder,
    // --json. No connection is given, since verify works on the folder alone.
    more.insert(more.begin(), {"verify", out_.Path().string()});
    return RunProgram(KESTRO_CLI_PATH, more);
  }
  // coreutils' own check, run in the folder as a user would.
  test::ProgramRun Sha256sumCheck(const std::string& sums) {
    // The shell takes the arguments after the script as $0 and $1, so a path with blanks needs no
    // quoting. The cd is needed because the sums file lists bare names, which sha256sum looks up
    // in the current folder.
    return RunProgram("/bin/sh",
                      {"-c", "cd \"$0\" && exec sha256sum -c \"$1\"", out_.Path().string(), sums});
  }
  nlohmann::json Record() const {
    return nlohmann::json::parse(ReadLocalText(out_ / OnlyNameEndingIn(out_.Path(), ".json")));
  }

  TempFolder out_{"kestro-record"};
};

TEST_F(KestroRecord, Sha256sumAndVerifyHoldUntilAFileChangesOrGoes) {
  // One longer file, one empty and one short; the empty one is recorded and checked like the
  // others.
  Put("DAT00001.CSV", std::string(1100, 'a'));
  Put("DAT00002.CSV", "");
  Put("DAT00003.CSV", "1,2,3\n");
  StartSim();
  const auto run = Download();
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string sums = OnlyNameEndingIn(out_.Path(), ".sha256");
  EXPECT_TRUE(Holds(run.out, "record: " + (out_ / sums).string() + " and ")) << run.out;

  auto check = Sha256sumCheck(sums);
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  EXPECT_EQ(check.out, "DAT00001.CSV: OK\nDAT00002.CSV: OK\nDAT00003.CSV: OK\n");
  auto verify = Verify();
  EXPECT_EQ(verify.exitCode, 0) << verify.out << verify.err;
  EXPECT_EQ(verify.out, "1 record, 3 files: 3 hold\n");

  // One byte changed, the size the same.
  std::fstream(out_ / "DAT00001.CSV", std::ios::in | std::ios::out | std::ios::binary)
      .seekp(700)
      .put('b');
  check = Sha256sumCheck(sums);
  EXPECT_NE(check.exitCode, 0);
  EXPECT_TRUE(Holds(check.out, "DAT00001.CSV: FAILED\n")) << check.out;
  verify = Verify();
  // Exit code 3 means that the check ran and something does not hold, as opposed to 2 for
  // arguments it cannot use.
  EXPECT_EQ(verify.exitCode, 3);
  EXPECT_TRUE(Holds(verify.out, "changed: DAT00001.CSV: its SHA-256 differs")) << verify.out;

  // The first file is still altered, so there are two problems now, and the missing file comes
  // second.
  fs::remove(out_ / "DAT00003.CSV");
  verify = Verify({"--json"});
  EXPECT_EQ(verify.exitCode, 3);
  const auto json = nlohmann::json::parse(verify.out, nullptr, false);
  ASSERT_FALSE(json.is_discarded()) << verify.out;
  EXPECT_EQ(json["holds"], false);
  ASSERT_EQ(json["problems"].size(), 2u);
  EXPECT_EQ(json["problems"][1]["kind"], "missing");
  EXPECT_EQ(json["problems"][1]["name"], "DAT00003.CSV");
}

TEST_F(KestroRecord, VerifyNamesAPartialCopyAndRefusesBadArguments) {
  Put("DAT00001.CSV", std::string(2000, 'x'));
  // The sign fails during this file, so only a .part copy is left. Verify reports it but still
  // exits with 0, and the record is written even though the download failed.
  StartSim(SimOptions().Fault("read-fail:512@DAT00001.CSV"));
  EXPECT_EQ(Download().exitCode, 1);
  const auto verify = Verify();
  EXPECT_EQ(verify.exitCode, 0) << verify.out;
  EXPECT_TRUE(Holds(verify.out, "partial copy left behind: DAT00001.CSV.part")) << verify.out;
  EXPECT_EQ(Record()["outcome"], "failed");

  // A folder that does not exist, or none named, is a usage error with 2; a folder that exists but
  // holds no record gives 3, as checked below.
  const struct {
    std::vector<std::string> args;
    int exitCode;
  } cases[] = {
      {{"verify", (out_ / "missing").string()}, 2},
      {{"verify"}, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(RunProgram(KESTRO_CLI_PATH, c.args).exitCode, c.exitCode);
  TempFolder empty;
  const auto none = RunProgram(KESTRO_CLI_PATH, {"verify", empty.Path().string()});
  EXPECT_EQ(none.exitCode, 3);
  EXPECT_TRUE(Holds(none.out, "no download record in")) << none.out;
}

TEST_F(KestroRecord, ASignClockAnHourAheadReads3600Seconds) {
  Put("DAT00001.CSV", "1\n");
  StartSim();
  // The clock is set as local time without a zone, so the moment an hour ahead goes through
  // localtime_r before it is formatted.
  const std::time_t ahead = std::time(nullptr) + 3600;
  std::tm local{};
  localtime_r(&ahead, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  ASSERT_EQ(Kestro({"clock", "set", text}).exitCode, 0);
  ASSERT_EQ(Download().exitCode, 0);
  const auto record = Record();
  ASSERT_TRUE(record["clockDifferenceSeconds"].is_number()) << record.dump(2);
  // Positive means that the sign is ahead. The 2 seconds allow for the whole seconds of the text
  // and for the time that passes between the calls.
  EXPECT_NEAR(record["clockDifferenceSeconds"].get<double>(), 3600.0, 2.0);
  EXPECT_EQ(record["link"]["kind"], "tcp");
  EXPECT_EQ(record["program"], "kestro");
}

TEST_F(KestroRecord, ASignSilentOnItsClockIsDownloadedCompletely) {
  Put("DAT00001.CSV", "1\n");
  StartSim(SimOptions().Fault("silent@RBT"));
  const auto run = Download();
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // After a complete download the file is gone from the sign's folder; an unread clock does not
  // prevent that.
  EXPECT_FALSE(fs::exists(signData_ / "DAT00001.CSV"));
  const auto record = Record();
  EXPECT_EQ(record["outcome"], "complete");
  // The clock fields stay in the record as null, with the reason beside them in signClockNotRead.
  EXPECT_TRUE(record["signClock"].is_null());
  EXPECT_TRUE(record["clockDifferenceSeconds"].is_null());
  EXPECT_EQ(record["signClockNotRead"], "Error 0X42: no complete reply arrived");
  EXPECT_FALSE(record["factory"].is_null());
}

}  // namespace
}  // namespace kestro
