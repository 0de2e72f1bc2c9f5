// A folder of the data folder: its traffic report and its check against the download records,
// each the procedure its kestro command runs on a folder.
#include "report/ReportHtml.h"
#include "report/ReportJson.h"
#include "report/TrafficReport.h"
#include "serve/DataFolder.h"
#include "serve/ReportQuery.h"
#include "serve/RouteHandlers.h"
#include "sign/RecordCheckJson.h"

namespace kestro::serve {

ApiResponse GetReport(ServeState& state, const ApiRequest& request) {
  ReportQuery query;
  if (auto refused = ReadReportQuery(request, query)) return std::move(*refused);
  FolderRefusal refusal;
  const auto folder = DataSubfolder(state.dataFolder, query.folder, false, refusal);
  if (!folder) return ErrorAnswer(refusal.status, refusal.text);
  // A folder without data files, a file without a speed column: the report's own reason.
  const ReportResult result = BuildTrafficReport({*folder}, query.options);
  if (!result.report) return ErrorAnswer(400, result.refusal);
  if (!query.html) return JsonAnswer(ReportJson(*result.report));
  return ReportPageAnswer(ReportHtml(*result.report));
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
