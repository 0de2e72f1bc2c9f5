// A folder of the data folder: its traffic report and its check against the download records,
// each the procedure its kestro command runs on a folder.
#include "report/ReportHtml.h"
#include "report/ReportJson.h"
#include "report/TrafficReport.h"
#include "report/TrafficValues.h"
#include "serve/DataFolder.h"
#include "serve/RouteHandlers.h"
#include "sign/RecordCheckJson.h"

namespace kestro::serve {

ApiResponse GetReport(ServeState& state, const ApiRequest& request) {
  const auto name = request.query.find("folder");
  if (name == request.query.end()) return ErrorAnswer(400, "folder: missing");
  ReportOptions options;
  if (const auto split = request.query.find("split"); split != request.query.end()) {
    options.read.split = ParseDateText(split->second);
    if (!options.read.split) {
      return ErrorAnswer(400, "split: " + split->second + " is not a date YYYY-MM-DD");
    }
  }
  bool html = false;
  if (const auto format = request.query.find("format"); format != request.query.end()) {
    if (format->second != "html" && format->second != "json") {
      return ErrorAnswer(400, "format: " + format->second + " is neither json nor html");
    }
    html = format->second == "html";
  }
  FolderRefusal refusal;
  const auto folder = DataSubfolder(state.dataFolder, name->second, false, refusal);
  if (!folder) return ErrorAnswer(refusal.status, refusal.text);
  // A folder without data files, a file without a speed column: the report's own reason.
  const ReportResult result = BuildTrafficReport({*folder}, options);
  if (!result.report) return ErrorAnswer(400, result.refusal);
  if (!html) return JsonAnswer(ReportJson(*result.report));
  ApiResponse answer;
  answer.contentType = "text/html; charset=utf-8";
  answer.body = ReportHtml(*result.report);
  // The page carries its styles inline; still no script, nothing fetched, not framed.
  answer.headers.emplace_back("Content-Security-Policy",
                              "default-src 'none'; style-src 'unsafe-inline'; img-src data:; "
                              "base-uri 'none'; form-action 'none'; frame-ancestors 'none'");
  return answer;
}

ApiResponse GetVerify(ServeState& state, const ApiRequest& request) {
  const auto name = request.query.find("folder");
  if (name == request.query.end()) return ErrorAnswer(400, "folder: missing");
  FolderRefusal refusal;
  const auto folder = DataSubfolder(state.dataFolder, name->second, false, refusal);
  if (!folder) return ErrorAnswer(refusal.status, refusal.text);
  return JsonAnswer(FolderCheckJson(CheckRecords(*folder)));
}

}  // namespace kestro::serve
