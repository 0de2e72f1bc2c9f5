// kestro download, the built program, against the built kestro-sim: every file copied byte for
// byte with the simulator's original, and what the tool says and exits with when it cannot.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "link/Bytes.h"
#include "tests/cli/KestroSimFixture.h"
#include "tests/support/FileContent.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SimProcess.h"
#include "tests/support/TempFolder.h"

namespace kestro {
namespace {

namespace fs = std::filesystem;
using test::ContentPattern;
using test::Holds;
using test::ReadLocalFile;
using test::RunProgram;
using test::SimOptions;
using test::SimProcess;
using test::TempFolder;

// The folder's files but the download's record.
std::size_t DataFiles(const fs::path& folder) {
  std::size_t count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    // The comparison adds 1 for each name without the prefix and 0 for the record.
    count += !entry.path().filename().string().starts_with("kestro-download-");
  }
  return count;
}

// Adds a local output folder to the simulator fixture and keeps the content of each file put on
// the sign, so a copy can still be compared after the sign's own file is deleted. The order is
// Put, StartSim, then Download, since the arguments need the running simulator's port.
class KestroDownload : public test::KestroSimFixture {
 protected:
  // The sign's files go into its data folder before it starts.
  void Put(const std::string& name, Bytes content) {
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the simulator starts. Opening it truncates, so a second Put of the same name replaces
    // the first.
    std::ofstream(signData_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(content.data()),
               static_cast<std::streamsize>(content.size()));
    // Moved only now, because the write above still needs the bytes.
    originals_[name] = std::move(content);
  }
  std::vector<std::string> Args(std::vector<std::string> args) const {
    args.insert(args.begin(), {"--tcp", "127.0.0.1:" + std::to_string(sim_->Port()), "download",
                               "--out", out_.Path().string()});
    return args;
  }
  test::ProgramRun Download(std::vector<std::string> args = {}) {
    return RunProgram(KESTRO_CLI_PATH, Args(std::move(args)));
  }
  // Looks straight into the simulator's data folder, without asking the program or the sign.
  bool OnSign(const std::string& name) const { return fs::exists(signData_ / name); }
  // The second name is for a copy saved under another name because the first was taken.
  void ExpectCopied(const std::string& name, const std::string& localName = {}) {
    EXPECT_EQ(ReadLocalFile(out_ / (localName.empty() ? name : localName)), originals_.at(name))
        << name;
  }

  TempFolder out_{"kestro-download"};
  std::map<std::string, Bytes> originals_;
};

// Each "FR" the sign received, as NAME@OFFSET, in order (resent frames included).
std::vector<std::string> ReadsReceived(const SimProcess& sim) {
  std::vector<std::string> reads;
  for (const auto& frame : sim.Received()) {
    const Bytes payload = frame.Payload();
    // The name starts at byte 9 and six bytes follow it, a four-byte offset and a two-byte length,
    // so anything under 15 bytes cannot be a read request.
    if (frame.command != "FR" || payload.size() < 15) continue;
    // For DAT00001.CSV the payload has 27 bytes: the name fills 9 to 20, the offset starts at 21
    // and the length at 25.
    const std::size_t nameEnd = payload.size() - 6;
    reads.push_back(std::string(payload.begin() + 9, payload.begin() + nameEnd) + "@" +
                    std::to_string(ReadLe32(payload.data() + nameEnd)));
  }
  return reads;
}

// The empty file counts as a data file too: 1100 + 0 + 5000 gives the 6100 bytes of the summary.
// The two names of another form stay on the sign and are not copied.
TEST_F(KestroDownload, CopiesEveryDataFileByteForByteAndDeletesIt) {
  Put("DAT00001.CSV", ContentPattern(1100, 1));
  Put("DAT00002.CSV", ContentPattern(0, 2));
  Put("DAT00003.CSV", ContentPattern(5000, 3));
  Put("data.csv", ContentPattern(10, 4));
  Put("LOG.TXT", ContentPattern(10, 5));
  StartSim();
  const auto run = Download();
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(Holds(run.out, "DAT00001.CSV  1100 bytes  copied\n")) << run.out;
  EXPECT_TRUE(Holds(run.out, "Data DownLoad OK\n")) << run.out;
  EXPECT_TRUE(Holds(run.out, "3 of 3 files, 6100 bytes in ")) << run.out;
  for (const char* name : {"DAT00001.CSV", "DAT00002.CSV", "DAT00003.CSV"}) {
    ExpectCopied(name);
    EXPECT_FALSE(OnSign(name)) << name;
  }
  EXPECT_TRUE(OnSign("data.csv"));
  EXPECT_TRUE(OnSign("LOG.TXT"));
  EXPECT_FALSE(fs::exists(out_ / "data.csv"));
  // The stretches the sign was asked for: 512, 512, 76 at 0, 512, 1024 for the 1100-byte file.
  std::vector<std::string> reads;
  for (const auto& frame : sim_->Received()) {
    const Bytes payload = frame.Payload();
    if (frame.command != "FR" || payload.size() != 15 + 12) continue;
    // The size alone is not enough: "\DirList.Tmp", which the download also reads, has twelve
    // characters as well.
    if (std::string(payload.begin() + 9, payload.begin() + 21) != "DAT00001.CSV") continue;
    reads.push_back(std::to_string(ReadLe32(payload.data() + 21)) + "+" +
                    std::to_string(ReadLe16(payload.data() + 25)));
  }
  EXPECT_EQ(reads, (std::vector<std::string>{"0+512", "512+512", "1024+76"}));
}

TEST_F(KestroDownload, JsonSummaryKeepOnSignAndAnEarlierCopy) {
  Put("DAT00001.CSV", ContentPattern(700, 1));
  Put("DAT00002.CSV", ContentPattern(20, 2));
  // Written before the run, so the name is already taken and the new copy has to become
  // DAT00001-1.CSV.
  std::ofstream(out_ / "DAT00001.CSV") << "an earlier download\n";
  StartSim();
  const auto run = Download({"--json", "--keep-on-sign"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const auto json = nlohmann::json::parse(run.out, nullptr, false);
  // Stops here on unreadable output, because the lookups below need a real object.
  ASSERT_FALSE(json.is_discarded()) << run.out;
  EXPECT_EQ(json["complete"], true);
  EXPECT_EQ(json["end"], "done");
  EXPECT_EQ(json["filesCopied"], 2);
  EXPECT_EQ(json["bytes"], 720);
  ASSERT_EQ(json["files"].size(), 2u);
  EXPECT_EQ(json["files"][0]["name"], "DAT00001.CSV");
  EXPECT_EQ(json["files"][0]["savedAs"], "DAT00001-1.CSV");
  EXPECT_EQ(json["files"][0]["outcome"], "copied, kept on the sign");
  EXPECT_EQ(ReadLocalFile(out_ / "DAT00001.CSV").size(), 20u);  // the earlier copy, untouched
  ExpectCopied("DAT00001.CSV", "DAT00001-1.CSV");
  ExpectCopied("DAT00002.CSV");
  EXPECT_TRUE(OnSign("DAT00001.CSV"));
  EXPECT_TRUE(OnSign("DAT00002.CSV"));
  EXPECT_TRUE(sim_->WaitForLog("FLA", std::chrono::milliseconds(1)));
  // FD is the command that deletes a file, so not one may arrive with --keep-on-sign.
  for (const auto& frame : sim_->Received()) EXPECT_NE(frame.command, "FD");
}

TEST_F(KestroDownload, FailuresExitOneWithTheReason) {
  // stillOnSign lists what must remain on the sign after the run; a file not listed must have been
  // copied.
  const struct {
    const char* what;
    std::vector<std::string> faults;
    std::vector<std::string> stderrHolds;
    std::vector<std::string> stdoutHolds;
    std::vector<std::string> stillOnSign;
  } cases[] = {
      {"second stretch of the first file refused",
       {"read-fail:512@DAT00001.CSV"},
       {"kestro: Read Config Error\n"},
       {"start 1024 - read 512.error: step 1   :DAT00001.CSV\n"},
       {"DAT00001.CSV", "DAT00002.CSV"}},
      {"list size refused",
       {"status:1@FLA"},
       {"kestro: Data DownLoad Error!\n"},
       {},
       {"DAT00001.CSV", "DAT00002.CSV"}},
      {"list size unanswered",
       {"silent@FLA"},
       {"kestro: Data DownLoad Error!\n", "kestro: Error 0X42: no complete reply arrived\n"},
       {},
       {"DAT00001.CSV", "DAT00002.CSV"}},
      {"last delete refused",
       {"refuse-delete@DAT00002.CSV"},
       {"kestro: not every data file was copied and deleted\n"},
       {"Copied but still on the sign (not deleted):\nDAT00002.CSV\n"},
       {"DAT00002.CSV"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Copies from an earlier case would take the names and make the program save under others.
    for (const auto& entry : fs::directory_iterator(out_.Path())) fs::remove(entry.path());
    Put("DAT00001.CSV", ContentPattern(2000, 1));
    Put("DAT00002.CSV", ContentPattern(30, 2));
    SimOptions options;
    for (const auto& fault : c.faults) options.Fault(fault);
    StartSim(options);
    const auto run = Download();
    // The simulator is stopped before its data folder is examined.
    sim_->Stop();
    EXPECT_EQ(run.exitCode, 1);
    for (const auto& text : c.stderrHolds) EXPECT_TRUE(Holds(run.err, text)) << run.err;
    for (const auto& text : c.stdoutHolds) EXPECT_TRUE(Holds(run.out, text)) << run.out;
    for (const char* name : {"DAT00001.CSV", "DAT00002.CSV"}) {
      // In the last case DAT00002.CSV is copied but its delete is refused, so it is expected on
      // the sign although the copy succeeded.
      const bool kept =
          std::find(c.stillOnSign.begin(), c.stillOnSign.end(), name) != c.stillOnSign.end();
      EXPECT_EQ(OnSign(name), kept) << name;
      // A file gone from the sign must be complete locally, otherwise its data would be lost.
      if (!kept) ExpectCopied(name);
    }
  }
}

TEST_F(KestroDownload, AReadFailureKeepsWhatWasWrittenUnderTheTemporaryName) {
  Put("DAT00001.CSV", ContentPattern(2000, 1));
  // The first 512 bytes arrive and the read at offset 512 fails, so the partial file ends exactly
  // there. The final name must not exist, as it would pass for a whole copy.
  StartSim(SimOptions().Fault("read-fail:512@DAT00001.CSV"));
  const auto run = Download();
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_FALSE(fs::exists(out_ / "DAT00001.CSV"));
  const Bytes part = ReadLocalFile(out_ / "DAT00001.CSV.part");
  EXPECT_EQ(part,
            Bytes(originals_["DAT00001.CSV"].begin(), originals_["DAT00001.CSV"].begin() + 512));
  EXPECT_TRUE(OnSign("DAT00001.CSV"));
  EXPECT_TRUE(Holds(run.out, "partial copy left: " + (out_ / "DAT00001.CSV.part").string() +
                                 " (the file is still on the sign)\n"))
      << run.out;
}

// The downloading process may write files of at most two blocks (1 or 2 KiB, as the shell
// counts them) and ignores SIGXFSZ, so the write of the large file fails with EFBIG.
TEST_F(KestroDownload, AFileThatCannotBeWrittenIsNamedAndStaysOnTheSign) {
  // 300 and 30 bytes fit under the limit whichever block size the shell uses; 3000 exceeds even
  // 2048.
  Put("DAT00001.CSV", ContentPattern(300, 1));
  Put("DAT00002.CSV", ContentPattern(3000, 2));
  Put("DAT00003.CSV", ContentPattern(30, 3));
  StartSim();
  // exec replaces the shell with the program, which inherits the ignored signal and the limit.
  // Exit code 99 tells a shell that could not set the limit from a failure of the program, which
  // is 1.
  std::string command = "trap '' XFSZ; ulimit -f 2 || exit 99; exec \"$0\"";
  // Appends "$1" to "$5" for the five arguments, so the shell passes them on unchanged and no path
  // needs quoting.
  for (std::size_t i = 1; i <= Args({}).size(); ++i) command += " \"$" + std::to_string(i) + "\"";
  // The first word after the command text becomes $0, so the program's path goes there.
  std::vector<std::string> shellArgs{"-c", command, KESTRO_CLI_PATH};
  for (const auto& a : Args({})) shellArgs.push_back(a);
  const auto run = RunProgram("/bin/sh", shellArgs);
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_TRUE(Holds(run.err, "kestro: Cannot write " + (out_ / "DAT00002.CSV.part").string() +
                                 ": File too large\n"))
      << run.err;
  ExpectCopied("DAT00001.CSV");
  EXPECT_FALSE(OnSign("DAT00001.CSV"));
  EXPECT_TRUE(OnSign("DAT00002.CSV"));
  // This file would fit under the limit, but the download ends at the failed write and does not go
  // on to it.
  EXPECT_TRUE(OnSign("DAT00003.CSV"));
  EXPECT_FALSE(fs::exists(out_ / "DAT00002.CSV"));
  EXPECT_FALSE(fs::exists(out_ / "DAT00003.CSV"));
  // A delete may be sent only for the file that was completely written.
  for (const auto& frame : sim_->Received()) {
    if (frame.command == "FD") {
      const Bytes payload = frame.Payload();
      EXPECT_EQ(std::string(payload.begin() + 9, payload.end()), "DAT00001.CSV");
    }
  }
}

// A sign that answers the first four "FR" frames later than an attempt's wait (760 ms on the
// socket link, on either schedule): the link resends each, and the sign answers both the late
// frame and its resend, the resend late too. So the first file's first stretch is answered a
// second time after the link took the first answer: that answer, the same length as the next
// stretch's, must never stand in for it. (The serial link waits over eleven seconds an attempt
// for a stretch.)
TEST_F(KestroDownload, LateAnswersNeverStandInForALaterStretch) {
  for (const std::vector<std::string>& schedule :
       {std::vector<std::string>{}, std::vector<std::string>{"--fixed-schedule"}}) {
    SCOPED_TRACE(schedule.empty() ? "readiness wait" : "fixed schedule");
    for (const auto& entry : fs::directory_iterator(out_.Path())) fs::remove(entry.path());
    // Put again for each schedule, since the first pass deletes the files from the sign.
    Put("DAT00001.CSV", ContentPattern(1100, 1));
    Put("DAT00002.CSV", ContentPattern(30, 2));
    // 900 ms is longer than the 760 ms wait, so each delayed answer arrives after its frame was
    // resent.
    StartSim(SimOptions().Fault("latency:900:4@FR"));
    std::vector<std::string> args = Args({});
    // The schedule option belongs in front of the connection options and the subcommand.
    args.insert(args.begin(), schedule.begin(), schedule.end());
    const auto run = RunProgram(KESTRO_CLI_PATH, args);
    sim_->Stop();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Holds(run.out, "2 of 2 files, 1130 bytes in ")) << run.out;
    ExpectCopied("DAT00001.CSV");
    ExpectCopied("DAT00002.CSV");
    EXPECT_FALSE(OnSign("DAT00001.CSV"));
    EXPECT_FALSE(OnSign("DAT00002.CSV"));
    // Also rules out a leftover partial file or a second copy under another name.
    EXPECT_EQ(DataFiles(out_.Path()), 2u);
    // The doubled entries are the four delayed frames: the directory list and its resend, then the
    // first stretch and its resend. From offset 512 on, each stretch is asked for once; a repeat
    // would mean that answers and requests had slipped apart.
    EXPECT_EQ(ReadsReceived(*sim_),
              (std::vector<std::string>{"\\DirList.Tmp@0", "\\DirList.Tmp@0", "DAT00001.CSV@0",
                                        "DAT00001.CSV@0", "DAT00001.CSV@512", "DAT00001.CSV@1024",
                                        "DAT00002.CSV@0"}));
  }
}

}  // namespace
}  // namespace kestro
