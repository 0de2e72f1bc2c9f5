// What a report reads from the paths it is given, and what it takes from the download records
// beside the data: never a record, a digest or an unfinished .part as data.
#include <gtest/gtest.h>

#include "report/DownloadRecords.h"
#include "report/ReportInputs.h"
#include "report/TrafficReport.h"
#include "tests/support/TempFolder.h"

namespace kestro {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// The records test puts this text into the JSON and expects factoryHex to return it unchanged, so
// its spacing and letter case matter as well as its bytes.
constexpr const char* kFactoryHex =
    "02 02 63 01 00 02 00 00 2C 01 84 03 01 00 05 00 31 32 33 34 00 00";

// Keeps the order and any repeats of the paths, so a comparison with a literal list also checks
// sorting and double entries. The folder is dropped because it is a temporary one.
std::vector<std::string> Names(const std::vector<fs::path>& paths) {
  std::vector<std::string> names;
  for (const fs::path& path : paths) names.push_back(path.filename().string());
  return names;
}

TEST(ReportInputs, AFolderGivesItsDataFilesAndItsRecordsNothingElse) {
  TempFolder folder;
  // All ten files hold the same readable text, so only the name can decide what is taken. Even
  // data.csv and report-figures.csv are expected to be left out.
  for (const char* name :
       {"DAT00002.CSV", "DAT00001.CSV", "DAT00001-1.CSV", "DAT00003.CSV.part",
        "kestro-download-20261217T025901Z.json", "kestro-download-20261217T025901Z.sha256",
        "report-figures.csv", "data.csv", "LOG.TXT", "report.html"}) {
    folder.Write(name, "Speed\n31\n");
  }
  const InputsResult result = FindReportInputs({folder.Path()});
  ASSERT_EQ(result.refusal, "");
  // The list is in name order, not in the order of writing: DAT00001-1.CSV precedes DAT00001.CSV
  // because a hyphen sorts before a full stop.
  EXPECT_EQ(Names(result.inputs.dataFiles),
            (std::vector<std::string>{"DAT00001-1.CSV", "DAT00001.CSV", "DAT00002.CSV"}));
  EXPECT_EQ(Names(result.inputs.recordFiles),
            (std::vector<std::string>{"kestro-download-20261217T025901Z.json"}));
}

TEST(ReportInputs, NamedFilesAreReadOnceAndNeverAPartOrARecord) {
  TempFolder folder;
  folder.Write("DAT00001.CSV", "Speed\n31\n");
  folder.Write("DAT00001.CSV.part", "Speed\n31\n");
  folder.Write("kestro-download-20261217T025901Z.json", "{}");
  // The same file is given twice, once by name and once through its folder, and must come out as
  // one entry; otherwise its vehicles would be counted double.
  const InputsResult twice = FindReportInputs({folder / "DAT00001.CSV", folder.Path()});
  EXPECT_EQ(Names(twice.inputs.dataFiles), std::vector<std::string>{"DAT00001.CSV"});
  EXPECT_EQ(twice.inputs.recordFiles.size(), 1u);  // the named file's folder holds one

  EXPECT_NE(FindReportInputs({folder / "DAT00001.CSV.part"}).refusal.find(".part"),
            std::string::npos);
  EXPECT_NE(FindReportInputs({folder / "kestro-download-20261217T025901Z.json"})
                .refusal.find("record, not data"),
            std::string::npos);
  EXPECT_EQ(FindReportInputs({folder / "missing"}).refusal,
            "no such file or folder: " + (folder / "missing").string());
}

TEST(ReportInputs, AFolderWithoutDataFilesSaysSo) {
  TempFolder folder;
  folder.Write("LOG.TXT", "");
  // Goes through the whole report instead of FindReportInputs, to show that a refusal over the
  // inputs reaches the caller and leaves no report.
  const ReportResult result = BuildTrafficReport({folder.Path()}, {});
  EXPECT_FALSE(result.report);
  EXPECT_EQ(result.refusal, "no data files (names ending in CSV) in " + folder.Path().string());
}

struct RecordCase {
  const char* what;
  std::string text;
  bool sign;
  std::optional<double> clock;
  bool problem;
};

TEST(DownloadRecords, TakesTheFactoryBlockAndClockDifferenceToleratingTheirAbsence) {
  const std::string factory = std::string("{\"hex\": \"") + kFactoryHex + "\", \"deviceType\": 2}";
  // An absent or null factory block is no problem, but one that is present and too short is. A
  // clock difference given as text is dropped without a problem being noted.
  const std::vector<RecordCase> cases{
      {"both", "{\"factory\": " + factory + ", \"clockDifferenceSeconds\": -3, \"outcome\": 1}",
       true, -3, false},
      {"nulls", "{\"factory\": null, \"clockDifferenceSeconds\": null}", false, std::nullopt,
       false},
      {"neither key", "{\"files\": []}", false, std::nullopt, false},
      {"clock alone", "{\"clockDifferenceSeconds\": 12.5}", false, 12.5, false},
      {"a short block", "{\"factory\": {\"hex\": \"02 02\"}}", false, std::nullopt, true},
      {"no JSON", "kestro", false, std::nullopt, true},
      {"a clock as text", "{\"clockDifferenceSeconds\": \"3\"}", false, std::nullopt, false},
  };
  for (const RecordCase& c : cases) {
    // The time has to come from the file name, since the case whose text is just "kestro" must
    // yield it too: 20261217T025901Z becomes 2026-12-17 02:59:01 UTC.
    const DownloadRecordNote note =
        ReadDownloadRecordText("kestro-download-20261217T025901Z.json", c.text);
    EXPECT_EQ(note.sign.has_value(), c.sign) << c.what;
    // Compares two optionals, so a missing clock difference must stay absent and may not turn into
    // 0.
    EXPECT_EQ(note.clockDifferenceSeconds, c.clock) << c.what;
    EXPECT_EQ(!note.problem.empty(), c.problem) << c.what;
    EXPECT_EQ(note.time, "2026-12-17 02:59:01 UTC") << c.what;
  }
  const DownloadRecordNote note = ReadDownloadRecordText("kestro-download-20261217T025901Z.json",
                                                         "{\"factory\": " + factory + "}");
  EXPECT_NE(note.sign->find("Devict Type 2 (Led Panel)"), std::string::npos) << *note.sign;
  EXPECT_EQ(note.factoryHex, kFactoryHex);
}

}  // namespace
}  // namespace kestro
