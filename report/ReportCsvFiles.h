#pragma once
// The report's tables as CSV files for a spreadsheet, into a folder (made if missing):
// report-figures.csv, report-per-hour.csv, report-per-date.csv, report-histogram.csv. Their
// names end in lower-case "csv", so a report of that folder never takes them for data.

#include <filesystem>
#include <string>
#include <vector>

#include "report/ReportTables.h"

namespace kestro {

// A cell as CSV writes it: in double quotes (doubled inside) when it holds a comma, a quote or
// a line end.
std::string CsvCell(const std::string& text);

// The files written, or the reason none could be.
struct CsvFilesResult {
  std::vector<std::filesystem::path> written;
  std::string problem;
};

CsvFilesResult WriteReportCsvFiles(const TrafficReport& report,
                                   const std::filesystem::path& folder);

}  // namespace kestro
