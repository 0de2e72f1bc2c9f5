#include "report/ReportCsvFiles.h"

#include <sstream>

#include "link/SafeWrite.h"
#include "report/StudyTableRows.h"

namespace kestro {
namespace {

void WriteRow(std::ostream& out, const std::vector<std::string>& row) {
  for (std::size_t i = 0; i < row.size(); ++i) out << (i ? "," : "") << CsvCell(row[i]);
  out << "\r\n";
}

// A last column naming the marked cells of each row, so that the figures stay numbers.
ReportTable WithMarksColumn(ReportTable table) {
  if (table.marked.empty()) return table;
  table.header.push_back("Few vehicles");
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    std::string names;
    for (std::size_t c = 0; c < table.marked[r].size(); ++c) {
      if (table.marked[r][c]) names += (names.empty() ? "" : "; ") + table.header[c];
    }
    table.rows[r].push_back(names);
  }
  table.marked.clear();
  return table;
}

// Several tables of one kind under one header, the first column naming the part of each row.
ReportTable Stacked(const std::string& column,
                    const std::vector<std::pair<std::string, ReportTable>>& parts) {
  ReportTable stacked;
  for (const auto& [name, part] : parts) {
    const ReportTable table = WithMarksColumn(part);
    if (stacked.header.empty()) {
      stacked.header = table.header;
      stacked.header.insert(stacked.header.begin(), column);
    }
    for (auto row : table.rows) {
      row.insert(row.begin(), name);
      stacked.rows.push_back(std::move(row));
    }
  }
  return stacked;
}

ReportTable PeakHourTable(const std::vector<std::pair<std::string, const StudyTables*>>& periods) {
  ReportTable table{{"Period", "Hour", "Vehicles", "Share (%)"}, {}, {}};
  for (const auto& [name, tables] : periods) {
    if (!tables->peakHour) continue;
    table.rows.push_back({name, std::to_string(tables->peakHour->hour),
                          std::to_string(tables->peakHour->vehicles),
                          PercentText(tables->peakHour->share)});
  }
  return table;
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
  std::vector<std::pair<const char*, ReportTable>> tables{
      {"report-figures.csv", WithMarksColumn(FiguresTable(report))},
      {"report-per-hour.csv", PerHourTable(report)},
      {"report-per-date.csv", PerDateTable(report)},
      {"report-histogram.csv", HistogramTable(report)},
  };
  std::vector<std::pair<std::string, const StudyTables*>> periods{{"All", &report.tables}};
  if (report.comparison) {
    periods.emplace_back("Before", &report.comparison->beforeTables);
    periods.emplace_back("After", &report.comparison->afterTables);
    std::vector<std::pair<std::string, ReportTable>> groups{
        {"All", ComparisonTable(report, report.comparison->all)}};
    for (const DirectionPair& direction : report.comparison->directions) {
      groups.emplace_back("Direction " + direction.direction,
                          ComparisonTable(report, direction.periods));
    }
    tables.emplace_back("report-comparison.csv", Stacked("Group", groups));
  }
  const auto each = [&](ReportTable (*make)(const TrafficReport&, const StudyTables&)) {
    std::vector<std::pair<std::string, ReportTable>> parts;
    for (const auto& [name, study] : periods) parts.emplace_back(name, make(report, *study));
    return Stacked("Period", parts);
  };
  tables.emplace_back("report-hours.csv", each(HoursTable));
  tables.emplace_back("report-hour-bins.csv", each([](const TrafficReport&, const StudyTables& t) {
                        return HourBinsTable(t);
                      }));
  tables.emplace_back("report-weekdays.csv", each([](const TrafficReport&, const StudyTables& t) {
                        return WeekdaysTable(t);
                      }));
  tables.emplace_back("report-weekday-weekend.csv", each(WeekdayWeekendTable));
  tables.emplace_back("report-peak-hour.csv", PeakHourTable(periods));
  for (const auto& [name, table] : tables) {
    const std::filesystem::path path = folder / name;
    std::ostringstream out;
    WriteRow(out, table.header);
    for (const auto& row : table.rows) WriteRow(out, row);
    FileWriteError error;
    if (!WriteFileSafely(path, out.str(), ExistingFile::kReplace, error)) {
      result.problem = "cannot write " + path.string() + ": " + error.reason;
      return result;
    }
    result.written.push_back(path);
  }
  return result;
}

}  // namespace kestro
