// The fleet of the inventory kestro serve was started with: its rows and runs, the settings file
// its diff and apply runs use, each run's JSON Lines, and its traffic side by side.
#include <cctype>
#include <cstdio>

#include "config/SettingsFile.h"
#include "fleet/SignPool.h"
#include "report/FleetReport.h"
#include "serve/DataFolder.h"
#include "serve/ReportQuery.h"
#include "serve/RequestBodies.h"
#include "serve/RouteHandlers.h"

namespace kestro::serve {
namespace {

using Json = nlohmann::ordered_json;

// A settings file's name as the page shows it: what the browser gave, cut short.
constexpr std::size_t kMaxShownName = 120;

ApiResponse NoInventory() {
  return ErrorAnswer(409, "no inventory: start kestro serve with --inventory FILE");
}

// A missing key and an empty value both come back as "".
std::string QueryText(const ApiRequest& request, const char* key) {
  const auto it = request.query.find(key);
  return it == request.query.end() ? std::string() : it->second;
}

// Percent-encodes what is not a letter, digit, "-", "_", "." or "/", so "week 1/Gate" becomes
// "week%201/Gate". Going through unsigned char keeps isalnum defined and the hex at two digits for
// bytes above 127; four chars hold "%", the digits and the closing null.
std::string SignReportLink(const std::string& folder) {
  std::string link = "/api/report?format=html&folder=";
  for (const unsigned char c : folder) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '/') {
      link += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      link += hex;
    }
  }
  return link;
}

}  // namespace

ApiResponse GetFleet(ServeState& state, const ApiRequest&) {
  return JsonAnswer(state.fleet.Snapshot());
}

// The shared_ptr shares ownership with an empty one, so it owns nothing and letting go of the
// answer does not delete the board.
ApiResponse GetFleetEvents(ServeState& state, const ApiRequest&) {
  ApiResponse answer;
  // The board lives as long as the server's state, which outlives every stream.
  answer.events = std::shared_ptr<const EventFeed>(std::shared_ptr<void>(), &state.fleet);
  return answer;
}

ApiResponse PostFleetSettings(ServeState& state, const ApiRequest& request) {
  std::string error;
  auto file = ParseSettingsFile(request.body, error);
  // A file that does not parse leaves the earlier choice in place.
  if (!file) return ErrorAnswer(400, error);
  std::string name = QueryText(request, "name");
  if (name.size() > kMaxShownName) name.resize(kMaxShownName);
  // The name must not stay empty, as the board's JSON turns an empty settings name into null, as
  // if no file had been used.
  if (name.empty()) name = "settings file";
  state.fleet.ChooseSettings(std::move(*file), name);
  return JsonAnswer(state.fleet.Snapshot()["settingsFile"]);
}

ApiResponse PostFleetRun(ServeState& state, const ApiRequest& request) {
  if (!state.fleet.HasInventory()) return NoInventory();
  std::string error;
  const auto args = DecodeFleetRunBody(request.body, error);
  if (!args) return ErrorAnswer(400, error);
  FleetRunOrder order;
  // Dereferenced without a test, so DecodeFleetRunBody must let through only the keys
  // FleetActionOf knows; a new action has to be added to both.
  order.args.action = *FleetActionOf(args->action);
  order.args.keepOnSign = args->keepOnSign;
  order.args.when = args->when;
  order.args.dryRun = args->dryRun;
  order.signs = args->signs;
  // Zero means not given, here and for the time-out, and leaves the pool's default. A time-out of
  // 3 seconds becomes 3000 milliseconds.
  if (args->jobs > 0) order.pool.jobs = args->jobs;
  if (args->timeoutSeconds > 0) {
    order.pool.timeout =
        std::chrono::milliseconds(static_cast<long long>(args->timeoutSeconds * 1000));
  }
  const FleetAction action = order.args.action;
  if (action == FleetAction::kConfigDiff || action == FleetAction::kConfigApply) {
    // The order gets its own copy, so choosing another file later does not change a run under way.
    order.args.settings = state.fleet.Settings();
    if (!order.args.settings) {
      return ErrorAnswer(409, "no settings file chosen: send one first (POST /api/fleet/settings)");
    }
    order.args.backups = state.dataFolder / "backups";
  }
  if (action == FleetAction::kDownload) {
    FolderRefusal refusal;
    // This call creates the folder, so it comes after the checks of the body and settings. Start
    // can still refuse the order afterwards.
    const auto folder = DataSubfolder(state.dataFolder, args->folder, true, refusal);
    if (!folder) return ErrorAnswer(refusal.status, "folder: " + refusal.text);
    order.args.out = *folder;
    // The name as requested goes along beside the full path in out, since the board shows this one
    // to clients.
    order.folder = args->folder;
  }
  FleetRefusal refusal;
  // The resource of the server's own link is handed over so that Start can refuse signs that share
  // it.
  const auto id = state.fleet.Start(std::move(order), state.link.SharedResource(), refusal);
  if (!id) return ErrorAnswer(refusal.status, refusal.text);
  // 202 because the run has only been started; how it went is read later at the Location given or
  // from the event stream.
  ApiResponse answer = JsonAnswer({{"run", *id}}, 202);
  answer.headers.emplace_back("Location", "/api/fleet/runs/" + *id);
  return answer;
}

ApiResponse GetFleetRuns(ServeState& state, const ApiRequest&) {
  return JsonAnswer({{"runs", state.fleet.Snapshot()["runs"]}});
}

ApiResponse GetFleetRun(ServeState& state, const ApiRequest& request) {
  const auto run = state.fleet.RunJson(request.params.at(0));
  if (!run) return ErrorAnswer(404, "no such run: " + request.params.at(0));
  return JsonAnswer(*run);
}

ApiResponse PostFleetRunCancel(ServeState& state, const ApiRequest& request) {
  if (!state.fleet.Cancel(request.params.at(0))) {
    return ErrorAnswer(404, "no such run: " + request.params.at(0));
  }
  // The answer may still say "running", as Cancel does not wait for the run to stop.
  return JsonAnswer(*state.fleet.RunJson(request.params.at(0)));
}

ApiResponse GetFleetRunLines(ServeState& state, const ApiRequest& request) {
  const std::string& id = request.params.at(0);
  const auto lines = state.fleet.RunLines(id);
  // Past this point the id is one the board made itself, plain digits, so it can stand in the
  // quoted file name as it is.
  if (!lines) return ErrorAnswer(404, "no such run: " + id);
  ApiResponse answer;
  answer.contentType = "application/x-ndjson";
  answer.body = *lines;
  answer.headers.emplace_back("Content-Disposition",
                              "attachment; filename=\"fleet-run-" + id + ".jsonl\"");
  return answer;
}

ApiResponse GetFleetReport(ServeState& state, const ApiRequest& request) {
  if (!state.fleet.HasInventory()) return NoInventory();
  ReportQuery query;
  if (auto refused = ReadReportQuery(request, query)) return std::move(*refused);
  FolderRefusal refusal;
  // The common folder is checked first, without creating it: if it is refused, the whole report
  // is. Problems with one sign's folder stay in that sign's row below.
  if (!DataSubfolder(state.dataFolder, query.folder, false, refusal)) {
    return ErrorAnswer(refusal.status, "folder: " + refusal.text);
  }
  std::vector<FleetReportSign> signs;
  for (const InventorySign& sign : state.fleet.Signs()) {
    FleetReportSign row{sign.name, query.folder + "/" + sign.name, std::nullopt, {}};
    FolderRefusal missing;
    // Checked again for each sign, since its name adds a part, such as "week1/Gate", which may be
    // missing or be a link leading elsewhere.
    const auto folder = DataSubfolder(state.dataFolder, row.folder, false, missing);
    if (!folder) {
      // A 404 here is an ordinary case, a sign not yet downloaded, so it gets a plainer text than
      // the other refusals.
      row.problem = missing.status == 404 ? "not downloaded into this folder" : missing.text;
    } else {
      ReportResult result = BuildTrafficReport({*folder}, query.options);
      row.report = std::move(result.report);
      row.problem = result.refusal;
    }
    signs.push_back(std::move(row));
  }
  if (!query.html) return JsonAnswer(FleetReportJson(query.folder, signs));
  return ReportPageAnswer(FleetReportHtml(query.folder, signs, SignReportLink));
}

}  // namespace kestro::serve
