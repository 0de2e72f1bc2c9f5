#pragma once
// The report's tables as rows of text, one column for all vehicles and one per direction:
// the figures, the volume per hour and per date, the histogram. The terminal summary, the CSV
// files and the HTML page all show these, so a figure reads the same everywhere. An absent
// figure (no limit known, no vehicles) is an empty cell.

#include <string>
#include <vector>

#include "report/TrafficReport.h"

namespace kestro {

struct ReportTable {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  // Parallel to rows (or empty): the cells whose figure rests on too few vehicles.
  std::vector<std::vector<bool>> marked;
};

// The figures of named groups, a column each (marked when from too few vehicles).
ReportTable FiguresTableOf(const TrafficReport& report, const std::vector<std::string>& names,
                           const std::vector<const TrafficFigures*>& groups);

// "Vehicles", "Mean (km/h)", ..., "Over the limit by more than 10 (%)".
ReportTable FiguresTable(const TrafficReport& report);
// Hour 0..23 (empty when no file had a time).
ReportTable PerHourTable(const TrafficReport& report);
ReportTable PerDateTable(const TrafficReport& report);
// "From", "To", then the counts.
ReportTable HistogramTable(const TrafficReport& report);

// The column headings after the first: "All", then each direction ("Direction O").
std::vector<std::string> GroupNames(const TrafficReport& report);

// 0.1234 -> "12.3".
std::string PercentText(double fraction);
// 39.1836 -> "39.2".
std::string OneDecimalText(double value);

}  // namespace kestro
