#pragma once
// What a report route is asked for (?folder=&split=&format=), read once for a sign's report and
// the fleet's, and the HTML answer both give.

#include <optional>
#include <string>

#include "report/TrafficReport.h"
#include "serve/Api.h"

namespace kestro::serve {

struct ReportQuery {
  std::string folder;  // as the request names it, not yet checked against the data folder
  ReportOptions options;
  bool html = false;
};

// The query, or the 400 answer naming the key that is wrong.
std::optional<ApiResponse> ReadReportQuery(const ApiRequest& request, ReportQuery& query);

// A report page: its styles inline, no script, nothing fetched, never framed.
ApiResponse ReportPageAnswer(std::string html);

}  // namespace kestro::serve
