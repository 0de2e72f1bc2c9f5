#include "report/TrafficReport.h"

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
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot read " + path.string() + ": " + std::strerror(errno);
  reader.BeginFile(path.string());
  std::optional<std::string> problem;
  for (;;) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (in.bad()) {
      problem = "cannot read " + path.string() + ": " + std::strerror(errno);
      break;
    }
    if (got == 0) break;
    reader.Feed({buffer.data(), got});
    if (reader.Refused() || in.eof()) break;
  }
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
                                const ReportOptions& options) {
  InputsResult inputs = FindReportInputs(paths);
  if (!inputs.refusal.empty()) return {std::nullopt, inputs.refusal};
  if (inputs.inputs.dataFiles.empty())
    return {std::nullopt, NoDataText(inputs.inputs.emptyFolders)};

  TrafficReader reader(options.read);
  std::vector<char> buffer(kReadChunkBytes);
  for (const auto& file : inputs.inputs.dataFiles) {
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
  for (auto& [direction, tally] : reader.ByDirection()) {
    report.byDirection.push_back({direction, ComputeFigures(tally, options.binWidth)});
    tally = {};  // its speeds are done with
  }
  for (const auto& record : inputs.inputs.recordFiles) {
    report.records.push_back(ReadDownloadRecord(record));
  }
  return {std::move(report), {}};
}

}  // namespace kestro
