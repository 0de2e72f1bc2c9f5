#include "report/ReportCsvFiles.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace kestro {
namespace {

void WriteRow(std::ostream& out, const std::vector<std::string>& row) {
  for (std::size_t i = 0; i < row.size(); ++i) out << (i ? "," : "") << CsvCell(row[i]);
  out << "\r\n";
}

}  // namespace

std::string CsvCell(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

CsvFilesResult WriteReportCsvFiles(const TrafficReport& report,
                                   const std::filesystem::path& folder) {
  CsvFilesResult result;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!std::filesystem::is_directory(folder, ec)) {
    result.problem = folder.string() + " is no folder";
    return result;
  }
  const std::vector<std::pair<const char*, ReportTable>> tables{
      {"report-figures.csv", FiguresTable(report)},
      {"report-per-hour.csv", PerHourTable(report)},
      {"report-per-date.csv", PerDateTable(report)},
      {"report-histogram.csv", HistogramTable(report)},
  };
  for (const auto& [name, table] : tables) {
    const std::filesystem::path path = folder / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    WriteRow(out, table.header);
    for (const auto& row : table.rows) WriteRow(out, row);
    out.close();
    if (!out) {
      result.problem = "cannot write " + path.string() + ": " + std::strerror(errno);
      return result;
    }
    result.written.push_back(path);
  }
  return result;
}

}  // namespace kestro
