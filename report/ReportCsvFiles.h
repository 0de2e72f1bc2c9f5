#pragma once
// The report's tables as CSV files for a spreadsheet, into a folder (made if missing):
// report-figures.csv, report-per-hour.csv, report-per-date.csv, report-histogram.csv; with two
// periods report-comparison.csv (a row per group and figure: before, after, change); and
// report-hours.csv, report-hour-bins.csv, report-weekdays.csv, report-weekday-weekend.csv and
// report-peak-hour.csv, a row per period ("All", and each period when compared) and hour, bin,
// day or figure. A table whose figures can rest on too few vehicles ends in a column "Few
// vehicles" naming the marked cells of the row, so that the figures stay numbers. Their names
// end in lower-case "csv", so a report of that folder never takes them for data. Each is
// written safely (WriteFileSafely), replacing an earlier one whole.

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
