// The download procedure against the simulated sign's heart, in this process: the steps, sizes
// and messages the tool has always had, and the rules that keep every file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sign/Download.h"
#include "sign/DownloadRecord.h"
#include "sign/DownloadTexts.h"
#include "tests/sign/InProcessSign.h"
#include "tests/support/FileContent.h"
#include "tests/support/TempFolder.h"

namespace kestro::test {
namespace {

namespace fs = std::filesystem;

// The folder's files but the download's record (its own tests read that).
std::vector<std::string> FolderNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename();
    // The record's name holds the start time and would differ from run to run, so it is kept out
    // of the lists the tests compare.
    if (!name.starts_with(kRecordPrefix)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Flattens the observer's calls into plain vectors, so a test can compare a whole run's progress
// and messages in one expectation, order included.
struct Recorder : DownloadObserver {
  void OnListed(const std::vector<DownloadFile>& files,
                const std::vector<std::string>& skippedNames) override {
    listed = files.size();
    skipped = skippedNames;
  }
  void OnFileStarted(const DownloadFile& file) override { started.push_back(file.localName); }
  void OnStretchWritten(const DownloadFile&, std::uint32_t written, int percent) override {
    writtenCounts.push_back(written);
    filePercents.push_back(percent);
  }
  void OnFileDone(const DownloadFile& file, const FileOutcome& outcome) override {
    done.push_back(file.localName);
    ends.push_back(outcome.end);
  }
  void OnTotalProgress(int percent) override { totals.push_back(percent); }
  void OnMessage(const DownloadMessage& message) override {
    // Caption and text are joined into one string. The detail is left out because it can name the
    // record, whose name changes with the time.
    messages.push_back(
        (message.caption == DownloadMessage::Caption::kEcho ? "Echo: " : "Waring: ") +
        message.text);
  }

  std::size_t listed = 0;
  std::vector<std::string> skipped;
  std::vector<std::string> started;
  std::vector<std::uint32_t> writtenCounts;
  std::vector<int> filePercents;
  std::vector<std::string> done;
  std::vector<FileEnd> ends;
  std::vector<int> totals;
  std::vector<std::string> messages;
};

// A download into folder, without the pauses between steps.
DownloadOutcome DownloadInto(const fs::path& folder, RequestSender& sign,
                             DownloadObserver& observer, DownloadOptions options = {}) {
  // Folder and pause are replaced whatever the caller set; the other options pass through.
  options.folder = folder;
  options.pause = [] {};
  return RunDownload(sign, observer, options);
}

// Holds one sign, one recorder and one folder for a test. originals keeps its own copy of each
// file, because a successful download deletes the file on the sign and there would be nothing left
// to compare with.
class Download : public ::testing::Test {
 protected:
  DownloadOutcome Run(DownloadOptions options = {}) {
    return DownloadInto(folder.Path(), sign, seen, std::move(options));
  }
  void Put(const std::string& name, Bytes content) {
    // The copy must come before the move on the next line, which may leave content empty.
    originals[name] = content;
    sign.files.Put(name, std::move(content));
  }
  // The local file is the sign's original, byte for byte.
  void ExpectCopied(const std::string& name, const std::string& localName = {}) {
    // An empty localName means the copy kept its name. at() throws for a name that was not given
    // to Put, so a misspelt name cannot pass as an empty file.
    EXPECT_EQ(ReadLocalFile(folder / (localName.empty() ? name : localName)), originals.at(name))
        << name;
  }

  InProcessSign sign;
  Recorder seen;
  TempFolder folder{"kestro-download"};
  std::map<std::string, Bytes> originals;
};

TEST_F(Download, TheListIsReadInStretchesOfWholeEntries) {
  // A list entry is 20 bytes, so 500 bytes are 25 whole entries and 26 files need a second read of
  // 20. The 500 is no flat limit, as a reported 510 is fetched in one read; its 10 bytes past the
  // 25th entry make no file.
  const struct {
    int files;
    std::optional<std::uint32_t> reportedSize;
    std::vector<std::uint16_t> counts;
    std::size_t entries;
  } cases[] = {
      {26, std::nullopt, {500, 20}, 26},  // 520 bytes: 500, then 20
      {26, 510, {510}, 25},               // 510 bytes: one stretch, the last 10 bytes ignored
      {1, std::nullopt, {20}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.files);
    InProcessSign fresh;
    for (int i = 1; i <= c.files; ++i) fresh.files.Put(DataFileName(i), ContentPattern(10, 1));
    // With no value here the sign reports its real list size.
    fresh.listSize = c.reportedSize;
    Recorder recorder;
    TempFolder out;
    DownloadOptions options;
    options.keepOnSign = true;
    const DownloadOutcome outcome = DownloadInto(out.Path(), fresh, recorder, options);
    std::vector<std::uint16_t> counts;
    std::uint32_t expectOffset = 0;
    for (const auto& read : fresh.Asked("FR")) {
      // File contents are fetched with FR as well, so only reads of the list's own name are
      // counted.
      if (read.name != "\\DirList.Tmp") continue;
      // Each read must begin where the one before it ended, with no gap and no overlap.
      EXPECT_EQ(read.offset, expectOffset);
      expectOffset += read.count;
      counts.push_back(read.count);
    }
    EXPECT_EQ(counts, c.counts);
    EXPECT_EQ(outcome.files.size(), c.entries);
    EXPECT_EQ(outcome.end, DownloadEnd::kDone);
  }
}

TEST_F(Download, AFileIsReadIn512ByteStretchesAndCopiedByteForByte) {
  Put("DAT00001.CSV", ContentPattern(1100, 3));
  const DownloadOutcome outcome = Run();
  // 1100 bytes split into 512 + 512 + 76: the last request asks for just the rest, not for a full
  // stretch.
  std::vector<std::pair<std::uint32_t, std::uint16_t>> stretches;
  for (const auto& read : sign.Asked("FR")) {
    if (read.name == "DAT00001.CSV") stretches.push_back({read.offset, read.count});
  }
  EXPECT_EQ(stretches, (std::vector<std::pair<std::uint32_t, std::uint16_t>>{
                           {0, 512}, {512, 512}, {1024, 76}}));
  EXPECT_EQ(seen.writtenCounts, (std::vector<std::uint32_t>{512, 1024, 1100}));
  // Percentages are cut, not rounded: 512 of 1100 is 46.5 and shows 46, and 1024 of 1100 is 93.09
  // and shows 93.
  EXPECT_EQ(seen.filePercents, (std::vector<int>{46, 93, 100}));
  ExpectCopied("DAT00001.CSV");
  EXPECT_FALSE(sign.files.Has("DAT00001.CSV"));
  EXPECT_TRUE(outcome.Complete());
  EXPECT_EQ(outcome.bytesWritten, 1100u);
}

TEST_F(Download, OnlyUpperCaseCsvFilesAreCopiedAndDeleted) {
  Put("DAT00001.CSV", ContentPattern(30, 1));
  Put("data.csv", ContentPattern(30, 2));
  Put("LOG.TXT", ContentPattern(30, 3));
  Run();
  EXPECT_EQ(FolderNames(folder.Path()), (std::vector<std::string>{"DAT00001.CSV"}));
  EXPECT_TRUE(sign.files.Has("data.csv"));
  EXPECT_TRUE(sign.files.Has("LOG.TXT"));
  // Not being copied is not enough: no request of any kind, a delete least of all, may name these
  // files.
  for (const auto& request : sign.asked) {
    EXPECT_NE(request.name, "data.csv");
    EXPECT_NE(request.name, "LOG.TXT");
  }
}

TEST_F(Download, ThreeFilesMoveTheTotalBarAndEndWithOk) {
  Put("DAT00001.CSV", ContentPattern(700, 1));
  Put("DAT00002.CSV", ContentPattern(0, 2));  // empty: no read, still deleted
  Put("DAT00003.CSV", ContentPattern(512, 3));
  const DownloadOutcome outcome = Run();
  // The last three values are the finished files out of three, cut to whole numbers: 33, 66 and
  // 100. The bar stands at 0 twice before that.
  EXPECT_EQ(seen.totals, (std::vector<int>{0, 0, 33, 66, 100}));
  // The first file gives 73 (512 of 700) and 100. The empty file reports 100 once although nothing
  // is read for it, and the 512-byte file needs a single stretch.
  EXPECT_EQ(seen.filePercents, (std::vector<int>{73, 100, 100, 100}));
  EXPECT_EQ(seen.messages, (std::vector<std::string>{"Echo: Data DownLoad OK"}));
  for (const auto& name : {"DAT00001.CSV", "DAT00002.CSV", "DAT00003.CSV"}) ExpectCopied(name);
  EXPECT_TRUE(sign.files.List().empty());
  for (const auto& read : sign.Asked("FR")) EXPECT_NE(read.name, "DAT00002.CSV");
  EXPECT_EQ(sign.Asked("FD").size(), 3u);
  EXPECT_TRUE(outcome.Complete());
}

TEST_F(Download, AFailedSecondStretchKeepsTheFirstAndTheFileOnTheSign) {
  Put("DAT00001.CSV", ContentPattern(2000, 4));
  std::string error;
  // The number after read-fail is the offset of the read that fails, here the second stretch.
  sign.faults = FaultPlan({*ParseFault("read-fail:512@DAT00001.CSV", error)});
  const DownloadOutcome outcome = Run();
  // One failure gives two messages, the warning first and then the position. The 1024 in the text
  // equals the failed offset 512 plus the 512 bytes asked for.
  EXPECT_EQ(seen.messages, (std::vector<std::string>{
                               "Waring: Read Config Error",
                               "Echo: start 1024 - read 512.error: step 1   :DAT00001.CSV"}));
  EXPECT_EQ(FolderNames(folder.Path()), (std::vector<std::string>{"DAT00001.CSV.part"}));
  // Exactly the stretch that arrived before the failure is kept, still under the temporary name.
  EXPECT_EQ(ReadLocalFile(folder / "DAT00001.CSV.part"),
            Bytes(originals["DAT00001.CSV"].begin(), originals["DAT00001.CSV"].begin() + 512));
  EXPECT_TRUE(sign.files.Has("DAT00001.CSV"));
  // A delete is sent only once the file is complete, so a failed read must leave no FD at all.
  EXPECT_TRUE(sign.Asked("FD").empty());
  EXPECT_EQ(outcome.end, DownloadEnd::kReadFailed);
  EXPECT_FALSE(outcome.Complete());
}

TEST_F(Download, ARefusedDeleteLeavesTheFileOnTheSignAndOnlyTheLastOneSilencesOk) {
  // With the refusal on the second file the OK text still opens the message, as the third delete
  // succeeds. With the refusal on the last file the OK text is gone and only the list of undeleted
  // files remains.
  const struct {
    const char* refused;
    std::vector<std::string> messages;
  } cases[] = {
      {"DAT00002.CSV",
       {"Echo: Data DownLoad OK\n\nCopied but still on the sign (not deleted):\nDAT00002.CSV"}},
      {"DAT00003.CSV", {"Echo: Copied but still on the sign (not deleted):\nDAT00003.CSV"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refused);
    InProcessSign fresh;
    for (int i = 1; i <= 3; ++i) fresh.files.Put(DataFileName(i), ContentPattern(100, 1));
    std::string error;
    fresh.faults = FaultPlan({*ParseFault(std::string("refuse-delete@") + c.refused, error)});
    Recorder recorder;
    TempFolder out;
    const DownloadOutcome outcome = DownloadInto(out.Path(), fresh, recorder);
    EXPECT_EQ(recorder.messages, c.messages);
    EXPECT_EQ(fresh.files.List().size(), 1u);
    EXPECT_TRUE(fresh.files.Has(c.refused));
    // All three copies are there in both cases: a refused delete does not undo the copy.
    EXPECT_EQ(FolderNames(out.Path()).size(), 3u);
    // Complete() also asks for the sign to be cleared, so it is false here although no data is
    // missing.
    EXPECT_FALSE(outcome.Complete());
  }
}

TEST_F(Download, ADeleteThatFailsOnTheLinkIsReportedAndTheNextFileFollows) {
  Put("DAT00001.CSV", ContentPattern(10, 1));
  Put("DAT00002.CSV", ContentPattern(10, 2));
  // Here the link fails, whereas the test above has the sign answer with a refusal. A link failure
  // adds a warning of its own, and the closing message lists the file as well.
  sign.linkFails = [](const AskedRequest& r) {
    return r.command == "FD" && r.name == "DAT00001.CSV" ? kLinkNoReply : kLinkOk;
  };
  Run();
  EXPECT_EQ(seen.messages,
            (std::vector<std::string>{
                "Waring: Delete File Error.DAT00001.CSV",
                "Echo: Data DownLoad OK\n\nCopied but still on the sign (not deleted):\n"
                "DAT00001.CSV"}));
  ExpectCopied("DAT00001.CSV");
  ExpectCopied("DAT00002.CSV");
  // The failed delete of the first file does not end the run: the second one is still copied and
  // deleted.
  EXPECT_FALSE(sign.files.Has("DAT00002.CSV"));
}

// Covers the steps before any file is read. A link failure in the list ends the run with an error,
// but a list read the sign refuses just ends the list, and the entries received so far are used.
TEST_F(Download, TheListSteps) {
  const struct {
    const char* what;
    // linkFails gives the result of the link itself, while refuses gives the status byte of a sign
    // that did answer; nullopt lets the sign handle the request as usual. A nullptr in the table
    // leaves the hook unset.
    std::function<LinkResult(const AskedRequest&)> linkFails;
    std::function<std::optional<std::uint8_t>(const AskedRequest&)> refuses;
    int files;
    std::vector<std::string> messages;
    DownloadEnd end;
    std::size_t copied;
  } cases[] = {
      {"list size refused",
       nullptr,
       [](const AskedRequest& r) -> std::optional<std::uint8_t> {
         if (r.command == "FLA") return 1;
         return std::nullopt;
       },
       3,
       {"Waring: Data DownLoad Error!"},
       DownloadEnd::kListSizeFailed,
       0},
      {"list size fails",
       [](const AskedRequest& r) { return r.command == "FLA" ? kLinkNoReply : kLinkOk; },
       nullptr,
       3,
       {"Waring: Data DownLoad Error!"},
       DownloadEnd::kListSizeFailed,
       0},
      {"no files", nullptr, nullptr, 0, {"Echo: No Data!"}, DownloadEnd::kNoData, 0},
      {"second list read fails",
       [](const AskedRequest& r) {
         // Thirty files make a list of 600 bytes, so there is a second read, at offset 500. This
         // condition picks that read alone.
         return r.name == "\\DirList.Tmp" && r.offset > 0 ? kLinkBadCrc : kLinkOk;
       },
       nullptr,
       30,
       {"Waring: Data DownLoad Error!"},
       DownloadEnd::kListReadFailed,
       0},
      {"second list read refused: the first 25 entries are downloaded",
       nullptr,
       [](const AskedRequest& r) -> std::optional<std::uint8_t> {
         if (r.name == "\\DirList.Tmp" && r.offset > 0) return 4;
         return std::nullopt;
       },
       30,
       {"Echo: Data DownLoad OK"},
       DownloadEnd::kDone,
       25},
      {"first list read refused",
       nullptr,
       [](const AskedRequest& r) -> std::optional<std::uint8_t> {
         // No entry arrives at all, so the run ends like one on an empty sign, with No Data! and
         // not with an error.
         if (r.name == "\\DirList.Tmp") return 4;
         return std::nullopt;
       },
       30,
       {"Echo: No Data!"},
       DownloadEnd::kNoData,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    InProcessSign fresh;
    for (int i = 1; i <= c.files; ++i) fresh.files.Put(DataFileName(i), ContentPattern(20, 1));
    fresh.linkFails = c.linkFails;
    fresh.refuses = c.refuses;
    Recorder recorder;
    TempFolder out;
    const DownloadOutcome outcome = DownloadInto(out.Path(), fresh, recorder);
    EXPECT_EQ(recorder.messages, c.messages);
    EXPECT_EQ(outcome.end, c.end);
    EXPECT_EQ(outcome.FilesCopied(), c.copied);
    EXPECT_EQ(FolderNames(out.Path()).size(), c.copied);
    // What was copied has been deleted, so the sign keeps the remainder: 5 of 30 files when the
    // second list read is refused, and all 30 when nothing was copied.
    EXPECT_EQ(fresh.files.List().size(), static_cast<std::size_t>(c.files) - c.copied);
  }
}

// Three files of 3, 2 and 1 stretches: a read failure (on the link, or refused by the sign) at
// each of the six stretches. Every file before it is copied and deleted, the failing one stays
// on the sign with the stretches before the failure under its temporary name, the rest are
// untouched.
TEST_F(Download, NoFileIsLostWhenAReadFailsAtAnyStretch) {
  // The sizes give 3, 2 and 1 stretches: 512 + 512 + 76, 512 + 88, and 300.
  const std::vector<std::pair<std::string, std::size_t>> files{
      {"DAT00001.CSV", 1100}, {"DAT00002.CSV", 600}, {"DAT00003.CSV", 300}};
  for (const bool refused : {false, true}) {
    for (int failAt = 0; failAt < 6; ++failAt) {
      SCOPED_TRACE((refused ? "refused at stretch " : "link fails at stretch ") +
                   std::to_string(failAt));
      InProcessSign fresh;
      std::map<std::string, Bytes> content;
      for (const auto& [name, size] : files) {
        // The second argument is the size cut to one byte (76, 88 and 44), so it differs for each
        // file.
        content[name] = ContentPattern(size, static_cast<std::uint8_t>(size));
        fresh.files.Put(name, content[name]);
      }
      // Shared by reference, so the count goes on although isFailing is copied into a
      // std::function. It has to be declared inside the loop to start at 0 for each failing
      // position.
      int dataReads = 0;
      auto isFailing = [&dataReads, failAt](const AskedRequest& r) {
        // The order of the tests matters: dataReads++ runs only for an FR that is not for the
        // list, so only stretches of files are counted. The hook must be asked once for each
        // request, or the count would drift.
        return r.command == "FR" && r.name != "\\DirList.Tmp" && dataReads++ == failAt;
      };
      if (refused) {
        fresh.refuses = [isFailing](const AskedRequest& r) mutable -> std::optional<std::uint8_t> {
          if (isFailing(r)) return 4;
          return std::nullopt;
        };
      } else {
        fresh.linkFails = [isFailing](const AskedRequest& r) mutable {
          return isFailing(r) ? kLinkNoReply : kLinkOk;
        };
      }
      Recorder recorder;
      TempFolder out;
      const DownloadOutcome outcome = DownloadInto(out.Path(), fresh, recorder);

      // Stretches 0 to 2 belong to the first file, 3 and 4 to the second and 5 to the third.
      const int failingFile = failAt < 3 ? 0 : failAt < 5 ? 1 : 2;
      // Subtracts the stretches of the files before. With failAt 4 the failing file is the second,
      // 4 - 3 = 1 stretch came before, and its .part must hold 512 bytes.
      const std::size_t stretchesBefore = failAt - (failingFile == 0   ? 0
                                                    : failingFile == 1 ? 3
                                                                       : 5);
      EXPECT_EQ(outcome.end, DownloadEnd::kReadFailed);
      for (int i = 0; i < 3; ++i) {
        const std::string& name = files[i].first;
        // Files before the failure are gone from the sign, so the local copy is the only one left
        // and has to match in full.
        if (i < failingFile) {
          EXPECT_EQ(ReadLocalFile(out / name), content[name]) << name;
          EXPECT_FALSE(fresh.files.Has(name)) << name;
        } else if (i == failingFile) {
          EXPECT_TRUE(fresh.files.Has(name));
          // The final name must not exist yet, or a piece of a file could be taken for the whole.
          EXPECT_FALSE(fs::exists(out / name));
          EXPECT_EQ(ReadLocalFile(out / (name + ".part")),
                    Bytes(content[name].begin(), content[name].begin() + 512 * stretchesBefore));
        } else {
          EXPECT_TRUE(fresh.files.Has(name));
          EXPECT_FALSE(fs::exists(out / name));
          EXPECT_FALSE(fs::exists(out / (name + ".part")));
        }
      }
      for (const auto& deleted : fresh.Asked("FD")) {
        // Checks by position in the list that only files before the failing one were deleted. A
        // name that is not in the list gives 3 and fails as well.
        EXPECT_LT(std::find_if(files.begin(), files.end(),
                               [&](const auto& f) { return f.first == deleted.name; }) -
                      files.begin(),
                  failingFile);
      }
    }
  }
}

TEST_F(Download, AnEarlierDownloadOfTheSameNameIsKeptByteForByte) {
  // Both the name and its first numbered form are taken, so the new copy has to go to
  // DAT00001-2.CSV.
  folder.Write("DAT00001.CSV", "yesterday's traffic\n");
  folder.Write("DAT00001-1.CSV", "the day before\n");
  Put("DAT00001.CSV", ContentPattern(600, 5));
  Put("DAT00002.CSV", ContentPattern(60, 6));
  const DownloadOutcome outcome = Run();
  EXPECT_EQ(ReadLocalFile(folder / "DAT00001.CSV"),
            Bytes(std::string_view("yesterday's traffic\n").begin(),
                  std::string_view("yesterday's traffic\n").end()));
  EXPECT_EQ(ReadLocalFile(folder / "DAT00001-1.CSV").size(), 15u);
  ExpectCopied("DAT00001.CSV", "DAT00001-2.CSV");
  ExpectCopied("DAT00002.CSV");
  // Only the renamed file is listed. DAT00002.CSV got its own name and is not mentioned.
  EXPECT_EQ(seen.messages,
            (std::vector<std::string>{"Echo: Data DownLoad OK\n\n"
                                      "Saved under a new name (the folder already had the name):\n"
                                      "DAT00001.CSV -> DAT00001-2.CSV"}));
  // A new name does not count against completeness: the data is whole and the sign has been
  // cleared.
  EXPECT_TRUE(outcome.Complete());
}

TEST_F(Download, CancelStopsAfterTheStretchInFlight) {
  Put("DAT00001.CSV", ContentPattern(100, 1));
  Put("DAT00002.CSV", ContentPattern(2000, 2));
  Put("DAT00003.CSV", ContentPattern(100, 3));
  DownloadOptions options;
  // The user presses Cancel while the second stretch of the second file is on its way.
  options.cancelled = [this] { return sign.Asked("FR").size() >= 4; };
  const DownloadOutcome outcome = Run(options);
  EXPECT_EQ(outcome.end, DownloadEnd::kCancelled);
  EXPECT_EQ(seen.messages,
            (std::vector<std::string>{"Echo: Download cancelled: 1 of 3 files copied."}));
  ExpectCopied("DAT00001.CSV");
  EXPECT_FALSE(sign.files.Has("DAT00001.CSV"));
  EXPECT_TRUE(sign.files.Has("DAT00002.CSV"));
  EXPECT_TRUE(sign.files.Has("DAT00003.CSV"));
  // 1024 bytes and not 512: the stretch already asked for is still written before the run stops.
  EXPECT_EQ(ReadLocalFile(folder / "DAT00002.CSV.part"),
            Bytes(originals["DAT00002.CSV"].begin(), originals["DAT00002.CSV"].begin() + 1024));
  EXPECT_EQ(FolderNames(folder.Path()),
            (std::vector<std::string>{"DAT00001.CSV", "DAT00002.CSV.part"}));
}

TEST_F(Download, KeepOnSignCopiesWithoutDeleting) {
  Put("DAT00001.CSV", ContentPattern(100, 1));
  DownloadOptions options;
  options.keepOnSign = true;
  // Complete() is true although the file is still on the sign, because leaving it there was asked
  // for. For the same reason the message has no list of undeleted files.
  const DownloadOutcome outcome = Run(options);
  ExpectCopied("DAT00001.CSV");
  EXPECT_TRUE(sign.files.Has("DAT00001.CSV"));
  EXPECT_TRUE(sign.Asked("FD").empty());
  EXPECT_EQ(seen.messages, (std::vector<std::string>{"Echo: Data DownLoad OK"}));
  EXPECT_TRUE(outcome.Complete());
}

TEST_F(Download, MoreThanTwoHundredFilesAreAllCopied) {
  // The list is 205 * 20 = 4100 bytes long, so it has to be put together from many reads. Checking
  // the last file shows that the end of the list was not lost.
  for (int i = 1; i <= 205; ++i)
    Put(DataFileName(i), ContentPattern(3, static_cast<std::uint8_t>(i)));
  const DownloadOutcome outcome = Run();
  EXPECT_EQ(outcome.FilesCopied(), 205u);
  EXPECT_TRUE(sign.files.List().empty());
  ExpectCopied(DataFileName(205));
}

TEST_F(Download, AFolderThatCannotBeOpenedSendsNothing) {
  Put("DAT00001.CSV", ContentPattern(3, 1));
  const DownloadOutcome outcome = DownloadInto(folder / "missing", sign, seen);
  EXPECT_EQ(outcome.end, DownloadEnd::kFolderFailed);
  // The folder is opened before the first request, so not even the identity is asked for and the
  // sign stays untouched.
  EXPECT_TRUE(sign.asked.empty());
  ASSERT_EQ(seen.messages.size(), 1u);
  // The reason is the system's own text, in the wording Linux uses for a missing folder.
  EXPECT_EQ(seen.messages[0], "Waring: Cannot write " + (folder / "missing").string() +
                                  ": No such file or directory");
}

// A sign whose list names files the simulator would never hold: each name is served from a
// table of its bytes.
class ListedNamesSign : public RequestSender {
 public:
  std::vector<std::pair<Bytes, Bytes>> files;  // name bytes, content
  std::vector<Bytes> readNames;
  std::vector<Bytes> deletedNames;

  LinkResult Send(const SignRequest& request, std::uint8_t* reply) override {
    const auto fields = ParseCommandPayload(request.payload);
    Bytes body;
    // The identity requests go unanswered, which does not stop a download, so this class needs no
    // factory block and no clock.
    if (fields->command == "RF" || fields->command == "RBT") return kLinkNoReply;
    if (fields->command == "FLA") {
      body.resize(4);
      // The list size is a 4-byte number, low byte first, at 20 bytes for each file.
      WriteLe32(body.data(), static_cast<std::uint32_t>(files.size() * 20));
    } else {
      // Taken as raw bytes, so that names which are not valid text can be compared exactly.
      const Bytes name(fields->data.begin(), fields->data.begin() + fields->dataLength);
      if (fields->command == "FD") {
        deletedNames.push_back(name);
      } else if (name == Bytes{'\\', 'D', 'i', 'r', 'L', 'i', 's', 't', '.', 'T', 'm', 'p'}) {
        for (const auto& [n, content] : files) {
          // An entry has the name from byte 0, padded with zeros, and the size at byte 12, low
          // byte first. Names here must not be longer than 12 bytes, or the size would overwrite
          // their end.
          Bytes entry(20, 0);
          std::copy(n.begin(), n.end(), entry.begin());
          WriteLe32(entry.data() + 12, static_cast<std::uint32_t>(content.size()));
          body.insert(body.end(), entry.begin(), entry.end());
        }
      } else {
        readNames.push_back(name);
        for (const auto& [n, content] : files) {
          // The whole content is returned whatever offset and count were asked for, so each file,
          // and the list too, must fit in one stretch.
          if (n == name) body = content;
        }
      }
    }
    const Bytes frame = MakeReplyFrame(0, body);
    // replyLength leaves out the frame's last two bytes. The comparison also catches a read of an
    // unknown name: its body stays empty and the length does not fit.
    if (frame.size() != static_cast<std::size_t>(request.replyLength) + 2) return kLinkBadLength;
    std::memcpy(reply, frame.data(), frame.size() - 2);
    return kLinkOk;
  }
};

TEST_F(Download, NamesTravelAsTheSignsBytesAndOnlyPlainNamesAreWritten) {
  ListedNamesSign names;
  // E9 is é as a single byte. The local file is named with the character U+00E9, while reads and
  // deletes must send the byte back unchanged.
  const Bytes accented{'C', 'A', 'F', 0xE9, '.', 'C', 'S', 'V'};
  // Twelve characters fill the name field with no zero after them, so the reader has to stop at 12
  // and not run on into the size that follows.
  const Bytes twelve{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', '.', 'C', 'S', 'V'};
  names.files = {
      {accented, ContentPattern(30, 1)},
      {{'A', '/', 'B', '.', 'C', 'S', 'V'}, ContentPattern(5, 2)},
      {{'A', 0x01, '.', 'C', 'S', 'V'}, ContentPattern(5, 3)},
      {{'C', ':', 'C', 'S', 'V'}, ContentPattern(5, 4)},
      {twelve, ContentPattern(40, 5)},
  };
  const DownloadOutcome outcome = DownloadInto(folder.Path(), names, seen);
  // The three names with a slash, a control byte or a colon are neither read nor deleted, so those
  // files stay on the sign.
  EXPECT_EQ(names.readNames, (std::vector<Bytes>{accented, twelve}));
  EXPECT_EQ(names.deletedNames, (std::vector<Bytes>{accented, twelve}));
  EXPECT_EQ(ReadLocalFile(folder / "CAF\u00e9.CSV"), ContentPattern(30, 1));
  EXPECT_EQ(ReadLocalFile(folder / "ABCDEFGH.CSV"), ContentPattern(40, 5));
  EXPECT_EQ(FolderNames(folder.Path()).size(), 2u);
  // The control byte is shown as \x01, which keeps it out of the message as a raw character.
  EXPECT_EQ(outcome.skipped, (std::vector<std::string>{"A/B.CSV", "A\\x01.CSV", "C:CSV"}));
  ASSERT_EQ(seen.messages.size(), 1u);
  EXPECT_EQ(seen.messages[0],
            "Echo: Data DownLoad OK\n\nNot copied (not a plain file name):\nA/B.CSV\nA\\x01.CSV\n"
            "C:CSV");
  // Every file that was tried arrived and the message says OK, but files left out for their names
  // still make the run incomplete.
  EXPECT_FALSE(outcome.Complete());
}

}  // namespace
}  // namespace kestro::test
