#pragma once
// The report as one self-contained HTML file: no script, no network, charts as inline SVG (the
// speed histogram with the limit and the 85th percentile marked, the volume per hour), the
// figures table, the files read, the lines that could not be read and, when download records
// lie beside the files, the sign and its clock difference. Laid out to print on one A4 page.

#include <filesystem>
#include <string>

#include "report/TrafficReport.h"

namespace kestro {

std::string ReportHtml(const TrafficReport& report);

// The page's style rules, for other pages of the report's family (the fleet's).
const char* ReportStyle();

// Written safely (WriteFileSafely: a temporary file beside it, flushed, renamed over it), so a
// reader never sees half a page. The reason on failure, empty on success.
std::string WriteReportHtml(const TrafficReport& report, const std::filesystem::path& file);

}  // namespace kestro
