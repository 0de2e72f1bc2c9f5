/*
 * Finds the data files, streams them through one TrafficReader and assembles the report. The files
 * of the first set are read before those of the compared set, with the period switched in between,
 * so the overall figures cover both and each row still knows its side. Any refusal or read problem
 * ends the run with its text and no report. The figures come from the reader's tallies, the tables
 * and the comparison from its rows.
 */
#include "report/TrafficReport.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "report/ReportInputs.h"

namespace kestro {
namespace {

constexpr std::size_t kReadChunkBytes = 256 * 1024;

// Feeds one file to the reader; the reason when it cannot be read.
std::optional<std::string> ReadFile(const std::filesystem::path& path, TrafficReader& reader,
                                    std::vector<char>& buffer) {
  // Cleared so that the message below does not name an earlier, unrelated error.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot read " + path.string() + ": " + std::strerror(errno);
  // Called only once the file is open, so one that cannot be opened gets no summary in the reader.
  reader.BeginFile(path.string());
  std::optional<std::string> problem;
  for (;;) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    // A short last chunk sets the fail bit as well as the end bit, so only bad() marks a real read
    // error.
    if (in.bad()) {
      problem = "cannot read " + path.string() + ": " + std::strerror(errno);
      break;
    }
    // Reached by an empty file, or by one that fills its chunks exactly: 524288 bytes give two
    // full reads, then one of nothing.
    if (got == 0) break;
    reader.Feed({buffer.data(), got});
    if (reader.Refused() || in.eof()) break;
  }
  // EndFile may still read a header without a line end, so the refusal is known only after it.
  if (!problem && !reader.EndFile()) problem = reader.Refusal();
  return problem;
}

std::string NoDataText(const std::vector<std::filesystem::path>& folders) {
  std::string text = "no data files (names ending in CSV) in";
  for (const auto& folder : folders) {
    text += ' ';
    text += folder.string();
  }
  return text;
}

}  // namespace

const char* UnitLabel(SpeedUnit unit) {
  return unit == SpeedUnit::kMph ? "mph" : "km/h";
}

ReportResult BuildTrafficReport(const std::vector<std::filesystem::path>& paths,
                                const ReportOptions& options,
                                const std::vector<std::filesystem::path>& comparePaths) {
  InputsResult inputs = FindReportInputs(paths);
  if (!inputs.refusal.empty()) return {std::nullopt, inputs.refusal};
  if (inputs.inputs.dataFiles.empty())
    return {std::nullopt, NoDataText(inputs.inputs.emptyFolders)};
  std::vector<std::filesystem::path> afterFiles;
  if (!comparePaths.empty()) {
    InputsResult after = FindReportInputs(comparePaths);
    if (!after.refusal.empty()) return {std::nullopt, after.refusal};
    if (after.inputs.dataFiles.empty())
      return {std::nullopt, NoDataText(after.inputs.emptyFolders)};
    for (const auto& file : after.inputs.dataFiles) {
      for (const auto& before : inputs.inputs.dataFiles) {
        std::error_code ec;
        // Compares the files themselves, so a link or another spelling of the path is found too.
        // When the check fails, ec takes the error and the pair counts as different.
        if (std::filesystem::equivalent(file, before, ec))
          return {std::nullopt, file.string() + " is both before and after"};
      }
    }
    afterFiles = after.inputs.dataFiles;
    for (auto& folder : after.inputs.emptyFolders) inputs.inputs.emptyFolders.push_back(folder);
    for (auto& record : after.inputs.recordFiles) {
      // Both sets of paths can lead to the same record, which is listed once.
      if (std::find(inputs.inputs.recordFiles.begin(), inputs.inputs.recordFiles.end(), record) ==
          inputs.inputs.recordFiles.end())
        inputs.inputs.recordFiles.push_back(record);
    }
  }

  TrafficReader reader(options.read);
  std::vector<char> buffer(kReadChunkBytes);
  for (const auto& file : inputs.inputs.dataFiles) {
    if (auto problem = ReadFile(file, reader, buffer)) return {std::nullopt, *problem};
  }
  // The reader starts in period 0, so the files above needed no call. With a split date the rows
  // go by their dates and this has no effect.
  reader.SetPeriod(1);
  for (const auto& file : afterFiles) {
    if (auto problem = ReadFile(file, reader, buffer)) return {std::nullopt, *problem};
  }

  TrafficReport report;
  report.options = options;
  report.files = reader.Files();
  for (const auto& folder : inputs.inputs.emptyFolders)
    report.emptyFolders.push_back(folder.string());
  report.unreadCount = reader.UnreadCount();
  report.unreadExamples = reader.UnreadExamples();
  report.all = ComputeFigures(reader.All(), options.binWidth);
  reader.All() = {};  // its speeds are done with
  for (auto& [direction, tally] : reader.ByDirection()) {
    report.byDirection.push_back({direction, ComputeFigures(tally, options.binWidth)});
    // Frees this direction's speeds before the next is worked out; the tables below need only the
    // rows, which are kept apart.
    tally = {};
  }
  report.tables = ComputeStudyTables(reader.Rows(), RowSelection::kAll, options.binWidth);
  if (!comparePaths.empty() || options.read.split) {
    report.comparison = ComputeComparison(reader.Rows(), reader.DirectionNames(), options.binWidth,
                                          options.minVehicles);
  }
  for (const auto& record : inputs.inputs.recordFiles) {
    report.records.push_back(ReadDownloadRecord(record));
  }
  return {std::move(report), {}};
}

}  // namespace kestro
