#pragma once
// The report as a short text for the terminal: what was read, the figures table (all vehicles,
// then each direction), the lines that could not be read, the sign from the download records.

#include <ostream>

#include "report/ReportTables.h"
#include "report/TrafficReport.h"

namespace kestro::cli {

// A table in columns, numbers to the right, an absent figure as "-", a marked one with "*".
void PrintReportTable(std::ostream& out, const ReportTable& table);

void PrintReportSummary(std::ostream& out, const TrafficReport& report);

}  // namespace kestro::cli
