#pragma once
// The study's parts of the report page (report/ReportHtml.h), as inline SVG and tables: the two
// periods (their cumulative speed distributions drawn over each other with both 85th
// percentiles marked, their histograms side by side on one scale, and the change tables), hour
// by hour (the 85th percentile and the share over the limit per hour for each period, and the
// hour x speed heat map) and the days of the week. A figure from too few vehicles carries a
// mark and the section a footnote.

#include <string>

#include "report/ReportTables.h"
#include "report/TrafficReport.h"

namespace kestro {

// Rules for the classes below, added to the page's style.
extern const char* const kStudyStyle;

// A table whose marked cells carry a "*".
std::string MarkedTableHtml(const ReportTable& table);
// The footnote of the marks in tables; empty when none is marked.
std::string FewVehiclesHtml(const TrafficReport& report, const std::vector<ReportTable>& tables);

std::string ComparisonHtml(const TrafficReport& report);  // empty without two periods
std::string HoursHtml(const TrafficReport& report);       // empty without a time
std::string WeekdaysHtml(const TrafficReport& report);    // empty without a date

}  // namespace kestro
