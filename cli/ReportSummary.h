#pragma once
// The report as a short text for the terminal: what was read, the figures table (all vehicles,
// then each direction), the lines that could not be read, the sign from the download records.

#include <ostream>

#include "report/TrafficReport.h"

namespace kestro::cli {

void PrintReportSummary(std::ostream& out, const TrafficReport& report);

}  // namespace kestro::cli
