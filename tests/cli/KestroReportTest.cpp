// kestro report, the built program: on files just downloaded from the built kestro-sim, on a
// folder with a download record, and what it says and exits with when it cannot report.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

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
using test::SimProcess;
using test::TempFolder;

// Runs kestro report on folders of CSV files, one set downloaded from the simulator and the others
// written by the tests, and checks its JSON, text, page and tables. Expected figures come from a
// separate count of the rows, from small inputs worked out by hand, or from a second run that must
// agree with the first. Every call goes through the one helper below, which returns exit code and
// both output streams. A report that could be made exits with 0, one that could not with 2 and a
// single message.
test::ProgramRun Kestro(std::vector<std::string> args) {
  return RunProgram(KESTRO_CLI_PATH, args);
}

// The data rows of the downloaded files, counted apart from the reader: lines after the header.
std::uint64_t RowsIn(const fs::path& folder) {
  // The first line of each file is dropped as the header and empty lines are not counted. The
  // extension must be exactly .CSV in capitals, which leaves out the download record, its sums and
  // .part copies.
  std::uint64_t rows = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".CSV") continue;
    std::ifstream in(entry.path());
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) rows += line.empty() ? 0 : 1;
  }
  return rows;
}

TEST(KestroReport, FiguresOfTheFilesJustDownloadedFromTheSimulatedSign) {
  TempFolder out("kestro-report");
  {
    // The inner block ends the simulator's lifetime before the report runs, so the figures can
    // come only from the files.
    SimProcess sim(SimOptions().DemoFiles(5));
    ASSERT_TRUE(sim.Start()) << sim.Error();
    const auto download = Kestro({"--tcp", "127.0.0.1:" + std::to_string(sim.Port()), "download",
                                  "--out", out.Path().string()});
    ASSERT_EQ(download.exitCode, 0) << download.err;
  }
  const std::uint64_t rows = RowsIn(out.Path());
  // Without any rows the sums compared below would all agree as 0.
  ASSERT_GT(rows, 0u);
  // Page and tables go inside the data folder on purpose; the second report at the end relies on
  // finding them there.
  const auto run = Kestro({"report", out.Path().string(), "--json", "--out",
                           (out / "report.html").string(), "--csv", (out / "tables").string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto json = nlohmann::json::parse(run.out, nullptr, false);
  ASSERT_TRUE(json.is_object()) << run.out;
  EXPECT_EQ(json["vehicles"], rows);
  EXPECT_EQ(json["unreadLines"], 0);
  EXPECT_EQ(json["files"].size(), 5u);
  for (const char* key : {"mean", "p50", "p85", "p95", "max"})
    EXPECT_TRUE(json[key].is_number()) << key;
  // Percentiles of the same speeds can only rise with their rank, whatever the simulator made up.
  EXPECT_LE(json["p50"].get<double>(), json["p85"].get<double>());
  EXPECT_LE(json["p85"].get<double>(), json["p95"].get<double>());
  EXPECT_LE(json["p95"].get<double>(), json["max"].get<double>());
  // The simulator's files carry a limit of 30 on every row.
  for (const char* key : {"over", "over5", "over10"}) {
    // Shares are fractions from 0 to 1, not percentages.
    const double share = json["overLimit"][key].get<double>();
    EXPECT_GE(share, 0.0) << key;
    EXPECT_LE(share, 1.0) << key;
  }
  ASSERT_EQ(json["perHour"].size(), 24u);
  // Each vehicle falls into exactly one hour and one speed bin, so both sums must come to the
  // number of rows.
  std::uint64_t perHour = 0, histogram = 0;
  for (const auto& count : json["perHour"]) perHour += count.get<std::uint64_t>();
  // Starts below 0 so that a first bin from 0 passes the check for rising bins.
  int from = -1;
  for (const auto& bin : json["histogram"]) {
    histogram += bin["count"].get<std::uint64_t>();
    // Bins are 5 wide with both ends included, such as 30 to 34. Rising starts rule out a bin
    // listed twice.
    EXPECT_EQ(bin["from"].get<int>() % 5, 0);
    EXPECT_EQ(bin["to"].get<int>(), bin["from"].get<int>() + 4);
    EXPECT_GT(bin["from"].get<int>(), from);
    from = bin["from"].get<int>();
  }
  EXPECT_EQ(perHour, rows);
  EXPECT_EQ(histogram, rows);
  // Two directions in the simulator's files, which together are all vehicles.
  ASSERT_EQ(json["directions"].size(), 2u);
  EXPECT_EQ(json["directions"][0]["figures"]["vehicles"].get<std::uint64_t>() +
                json["directions"][1]["figures"]["vehicles"].get<std::uint64_t>(),
            rows);

  const std::string html = ReadLocalText(out / "report.html");
  EXPECT_TRUE(Holds(html, "<svg")) << html.substr(0, 200);
  EXPECT_FALSE(Holds(html, "<script"));
  for (const char* table : {"report-figures.csv", "report-per-hour.csv", "report-per-date.csv",
                            "report-histogram.csv"}) {
    EXPECT_TRUE(fs::exists(out / "tables" / table)) << table;
  }
  EXPECT_TRUE(Holds(ReadLocalText(out / "tables" / "report-figures.csv"),
                    "Vehicles," + std::to_string(rows)));
  // The tables and the page are no data to a second report of the same folder.
  const auto again = Kestro({"report", out.Path().string(), "--csv", out.Path().string()});
  // This time the tables are written right beside the data files. The JSON of the report after it
  // must equal the first one to the byte, which would fail if any table were read as data.
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(Kestro({"report", out.Path().string(), "--json"}).out, run.out);
}

TEST(KestroReport, TheSummaryNamesUnreadLinesAndTheSignOfTheDownloadRecord) {
  TempFolder folder("kestro-report");
  folder.Write("DAT00001.CSV",
               "Date,Time,Speed\r\n2026-11-01,08:00:00,31\r\n2026-11-01,08:00:09,fast\r\n");
  // Would add a vehicle at 999 if partial copies were read.
  folder.Write("DAT00001.CSV.part", "Speed\r\n999\r\n");
  // The time of the download comes from the file name: 20261217T025901Z is printed as 2026-12-17
  // 02:59:01 UTC. The device type comes from the first byte of the factory hex, 02.
  folder.Write("kestro-download-20261217T025901Z.json",
               "{\"factory\": {\"hex\": \"02 02 63 01 00 02 00 00 2C 01 84 03 01 00 05 00 31 32 "
               "33 34 00 00\"}, \"clockDifferenceSeconds\": 4, \"outcome\": \"done\"}");
  const auto run = Kestro({"report", folder.Path().string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Holds(run.out, "Read 1 file: 1 vehicles, 1 lines could not be read")) << run.out;
  EXPECT_TRUE(Holds(run.out, "DAT00001.CSV line 3: speed \"fast\" is no number from 0 to 999"))
      << run.out;
  // The data has no limit column and no --limit was given.
  EXPECT_TRUE(Holds(run.out, "No limit known")) << run.out;
  EXPECT_TRUE(Holds(run.out, "Download 2026-12-17 02:59:01 UTC: Devict Type 2 (Led Panel)"))
      << run.out;
  EXPECT_TRUE(Holds(run.out, "clock difference +4 s, the sign's clock ahead of the computer's"))
      << run.out;
}

TEST(KestroReport, ASplitDateGivesWhatTheSameRowsCutInTwoGiveCompared) {
  // Four days, two directions; the file of 2026-11-03 holds rows of either side of the split
  // (a sign's file need not end at midnight).
  TempFolder folder("kestro-report");
  // All three texts start with the header, since each is written out as a file of its own or cut
  // into one.
  std::string before = "Date,Time,Speed,Limit,Direction\r\n";
  std::string after = before;
  std::string spanning = before;
  for (int day = 1; day <= 4; ++day) {
    std::string rows;
    // Gives 47, 54, 61 and 68 rows for the four days, so 101 before the split and 129 after it.
    for (int i = 0; i < 40 + day * 7; ++i) {
      char row[80];
      // Speeds run from 25 to 54, and 4 lower from day 3 on, so that the two sides differ. Steps
      // of 7 hours modulo 24 reach every hour, leaving only a few vehicles in each.
      std::snprintf(row, sizeof row, "2026-11-0%d,%02d:10:00,%d,30,%s\r\n", day, (i * 7) % 24,
                    25 + (i * 13 + day * 5) % 30 - (day >= 3 ? 4 : 0), i % 3 ? "N" : "S");
      rows += row;
    }
    (day < 3 ? before : after) += rows;
    if (day == 2 || day == 3) spanning += rows;
  }
  fs::create_directories(folder / "one");
  fs::create_directories(folder / "before");
  fs::create_directories(folder / "after");
  const auto header = std::string("Date,Time,Speed,Limit,Direction\r\n");
  // The three files hold day 1, days 2 and 3, and day 4: the same rows as before and after, but
  // cut elsewhere. The cut at the first row of the day keeps the header in front; the third file
  // needs it added again.
  folder.Write("one/DAT00001.CSV", before.substr(0, before.find("2026-11-02")));
  folder.Write("one/DAT00002.CSV", spanning);
  folder.Write("one/DAT00003.CSV", header + after.substr(after.find("2026-11-04")));
  folder.Write("before/DAT00001.CSV", before);
  folder.Write("after/DAT00001.CSV", after);

  // The split date itself counts to the later side.
  const auto split = Kestro({"report", (folder / "one").string(), "--split", "2026-11-03", "--json",
                             "--csv", (folder / "split").string()});
  const auto compare =
      Kestro({"report", (folder / "before").string(), "--compare", (folder / "after").string(),
              "--json", "--csv", (folder / "compare").string()});
  ASSERT_EQ(split.exitCode, 0) << split.err;
  ASSERT_EQ(compare.exitCode, 0) << compare.err;
  auto bySplit = nlohmann::json::parse(split.out, nullptr, false);
  auto byCompare = nlohmann::json::parse(compare.out, nullptr, false);
  ASSERT_TRUE(bySplit.is_object() && byCompare.is_object());
  EXPECT_EQ(bySplit["split"], "2026-11-03");
  EXPECT_EQ(bySplit["comparison"]["before"]["days"], 2);
  EXPECT_TRUE(bySplit["comparison"]["change"]["p85"].is_number());
  // The list of files and the split date differ by nature between the two calls; everything else
  // must be the same.
  for (const char* key : {"files", "split"}) {
    bySplit.erase(key);
    byCompare.erase(key);
  }
  EXPECT_EQ(bySplit, byCompare);
  for (const char* table :
       {"report-comparison.csv", "report-hours.csv", "report-hour-bins.csv", "report-weekdays.csv",
        "report-weekday-weekend.csv", "report-peak-hour.csv", "report-figures.csv"}) {
    EXPECT_EQ(ReadLocalText(folder / "split" / table), ReadLocalText(folder / "compare" / table))
        << table;
  }
  // The text marks what rests on too few vehicles and says why once.
  const auto text = Kestro({"report", (folder / "one").string(), "--split", "2026-11-03"});
  // 101 is 47 + 54, the rows of the first two days.
  EXPECT_TRUE(Holds(text.out, "Before: 101 vehicles, 2026-11-01 to 2026-11-02 (2 days)"))
      << text.out;
  EXPECT_TRUE(Holds(text.out, "* from fewer than 30 vehicles")) << text.out;
}

// Bytes of the data file reach the terminal escaped: a direction that would retitle or recolour
// the terminal, and an unread line holding them, show as \xNN.
TEST(KestroReport, ControlBytesOfTheDataReachTheTerminalEscaped) {
  TempFolder folder("kestro-report-escape");
  // The last literal is cut after \x9b because a hex escape takes in all hex digits that follow,
  // and the 1 would become part of it. The first two rows are readable and carry their control
  // bytes in the direction; the third has them in place of the speed and becomes an unread line.
  folder.Write("DAT00001.CSV",
               "Date,Time,Speed,Direction\r\n"
               "2026-11-01,08:00:00,31,\x1b]0;owned\x07\r\n"
               "2026-11-01,08:00:05,33,\x1b[31mred\r\n"
               "2026-11-01,08:00:09,\x1b[2J\x9b"
               "1m,S\r\n");
  const auto run = Kestro({"report", folder.Path().string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The raw bytes must be absent altogether; the escaped forms below prove that the text was shown
  // and not just dropped.
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find('\x07'), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find('\x9b'), std::string::npos) << run.out;
  EXPECT_TRUE(Holds(run.out, "\\x1B]0;owned\\x07")) << run.out;
  EXPECT_TRUE(Holds(run.out, "\\x1B[31mred")) << run.out;
  EXPECT_TRUE(Holds(run.out, "[2J\\x9B1m")) << run.out;
}

TEST(KestroReport, SaysWhyThereIsNoReportAndExitsTwo) {
  TempFolder folder("kestro-report");
  // No column is called Speed here. The second file is fine, yet the folder as a whole is refused
  // because of the first.
  folder.Write("DAT00001.CSV", "Date,Time,Velocity\n2026-11-01,08:00:00,31\n");
  folder.Write("DAT00002.CSV", "Date,Time,Speed\n2026-11-01,08:00:00,31\n");
  fs::create_directory(folder / "empty");
  const std::string file = (folder / "DAT00001.CSV").string();
  // The whole of stderr is compared, so no further line may appear. The cases with wrong options
  // use the file without a speed column: they expect the complaint about the option, which
  // therefore has to come before the one about the column. November has 30 days, so 2026-11-31 is
  // well formed but no date.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
      {{folder.Path().string()},
       "kestro: " + file + " has no speed column; its header: Date,Time,Velocity\n"},
      {{(folder / "empty").string()},
       "kestro: no data files (names ending in CSV) in " + (folder / "empty").string() + "\n"},
      {{(folder / "nothing").string()},
       "kestro: no such file or folder: " + (folder / "nothing").string() + "\n"},
      {{file, "--from", "2026-11-31"}, "kestro: --from 2026-11-31 is not a date YYYY-MM-DD\n"},
      {{file, "--from", "2026-11-02", "--to", "2026-11-01"},
       "kestro: --from 2026-11-02 is after --to 2026-11-01\n"},
      {{file, "--limit", "fast"}, "kestro: --limit fast is no speed from 0 to 999\n"},
      {{file, "--split", "2026-13-01"}, "kestro: --split 2026-13-01 is not a date YYYY-MM-DD\n"},
      {{file, "--split", "2026-11-01", "--compare", file},
       "kestro: --split and --compare: one or the other\n"},
  };
  for (const auto& [args, err] : cases) {
    std::vector<std::string> words{"report"};
    words.insert(words.end(), args.begin(), args.end());
    const auto run = Kestro(words);
    EXPECT_EQ(run.exitCode, 2) << args[0];
    EXPECT_EQ(run.err, err) << args[0];
  }
  // Named, the column is found.
  const auto named = Kestro({"report", file, "--speed-column", "velocity", "--json"});
  // The name is matched without regard to case: velocity finds Velocity.
  EXPECT_EQ(named.exitCode, 0) << named.err;
  EXPECT_EQ(nlohmann::json::parse(named.out, nullptr, false)["vehicles"], 1);
}

}  // namespace
}  // namespace kestro
