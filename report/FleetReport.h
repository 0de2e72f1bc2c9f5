#pragma once
// A fleet's traffic side by side: for each sign, the figures of its own report (its folder):
// vehicles, the 85th percentile speed, the share over the limit and the busiest hour. The figures
// are those each sign's report gives, taken from it, never counted again. As JSON:
//   {"folder": "NAME", "signs": [{"name", "folder", "report" (true when there is one),
//    "vehicles", "p85", "over", "peakHour", "unit", "problem"}]}
// the numbers as ReportJson writes them (null where that report has none); and as an HTML page
// laid out as the report's.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "report/TrafficReport.h"

namespace kestro {

struct FleetReportSign {
  std::string name;
  std::string folder;                   // as the page names it: "traffic/north-01"
  std::optional<TrafficReport> report;  // none when it has no data files yet
  std::string problem;                  // why there is none
};

nlohmann::ordered_json FleetReportJson(const std::string& folder,
                                       const std::vector<FleetReportSign>& signs);

// reportLink(folder) is where a sign's own report page is, for its row's link.
std::string FleetReportHtml(const std::string& folder, const std::vector<FleetReportSign>& signs,
                            std::string (*reportLink)(const std::string& folder));

}  // namespace kestro
