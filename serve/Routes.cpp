/*
 * Turns a method and a path into a call of a handler. Dispatch asks FindRoute for the row,
 * FindRoute tries the rows in order with Matches, and Matches compares one path part at a time and
 * collects the parts that stand for {x}. When no row fits, Dispatch goes over the table again by
 * path alone to tell a wrong method from an unknown path. The table is constant, so lookups need
 * no lock.
 */
#include "serve/Routes.h"

#include <array>

#include "serve/RouteHandlers.h"

namespace kestro::serve {
namespace {

// A route that takes no body ignores a small one (a client may send "{}").
constexpr std::size_t kNoBody = 4096;

// clang-format off
constexpr std::array kRoutes{
  Route{"GET",    "/api/ports",                      GetPorts,            false, kNoBody,       "the serial devices, as kestro ports --json"},
  Route{"GET",    "/api/bluetooth/radios",           GetBluetoothRadios,  false, kNoBody,       "this computer's Bluetooth radios, as kestro bluetooth radios --json"},
  Route{"POST",   "/api/bluetooth/search",           PostBluetoothSearch, true,  kMaxBodyBytes, "search for devices in range, then a radio's usable devices, as kestro bluetooth devices --scan"},
  Route{"POST",   "/api/link",                       PostLink,            true,  kMaxBodyBytes, "open the link to a sign"},
  Route{"GET",    "/api/link",                       GetLink,             false, kNoBody,       "the link and what runs on it"},
  Route{"DELETE", "/api/link",                       DeleteLink,          true,  kNoBody,       "close the link"},
  Route{"GET",    "/api/config",                     GetConfig,           false, kNoBody,       "the three configuration blocks, as kestro read --json"},
  Route{"GET",    "/api/config/file",                GetConfigFile,       false, kNoBody,       "the sign's settings as a settings file, as kestro config save writes it"},
  Route{"POST",   "/api/config/apply",               PostConfigApply,     true,  kMaxBodyBytes, "apply a settings file, as kestro config apply --json"},
  Route{"POST",   "/api/settings",                   PostSettings,        true,  kMaxBodyBytes, "send some settings as their pages' Setting buttons do, and read them back"},
  Route{"GET",    "/api/settings/schema",            GetSettingsSchema,   false, kNoBody,       "every setting with its list, limits and names"},
  Route{"GET",    "/api/clock",                      GetClock,            false, kNoBody,       "the sign's clock, as kestro clock read --json"},
  Route{"POST",   "/api/clock",                      PostClock,           true,  kMaxBodyBytes, "set the sign's clock, as kestro clock set"},
  Route{"POST",   "/api/test/display",               PostTestDisplay,     true,  kNoBody,       "the display panel's test, as kestro test display"},
  Route{"POST",   "/api/test/photo",                 PostTestPhoto,       true,  kNoBody,       "the photo sensor's reading, as kestro test photo --json"},
  Route{"POST",   "/api/download",                   PostDownload,        true,  kMaxBodyBytes, "start a download into a folder of the data folder"},
  Route{"GET",    "/api/operations/{id}",            GetOperation,        false, kNoBody,       "an operation's state, progress and result"},
  Route{"GET",    "/api/operations/{id}/events",     GetOperationEvents,  false, kNoBody,       "an operation's progress as Server-Sent Events"},
  Route{"POST",   "/api/operations/{id}/cancel",     PostOperationCancel, true,  kNoBody,       "cancel an operation, as a download's Cancel"},
  Route{"GET",    "/api/report",                     GetReport,           false, kNoBody,       "a folder's traffic report, as kestro report --json or its HTML page"},
  Route{"GET",    "/api/verify",                     GetVerify,           false, kNoBody,       "a folder against its download records, as kestro verify --json"},
  Route{"GET",    "/api/fleet",                      GetFleet,            false, kNoBody,       "the inventory's signs as rows, the settings file chosen and the runs"},
  Route{"GET",    "/api/fleet/events",               GetFleetEvents,      false, kNoBody,       "the fleet's rows and runs as Server-Sent Events"},
  Route{"POST",   "/api/fleet/settings",             PostFleetSettings,   true,  kMaxBodyBytes, "choose the settings file the fleet's diff and apply runs use"},
  Route{"POST",   "/api/fleet/runs",                 PostFleetRun,        true,  kMaxBodyBytes, "start a run over every sign or some, as kestro fleet"},
  Route{"GET",    "/api/fleet/runs",                 GetFleetRuns,        false, kNoBody,       "the runs kept, newest first"},
  Route{"GET",    "/api/fleet/runs/{id}",            GetFleetRun,         false, kNoBody,       "a run and each sign's result so far"},
  Route{"POST",   "/api/fleet/runs/{id}/cancel",     PostFleetRunCancel,  true,  kNoBody,       "cancel a run, as Ctrl-C cancels kestro fleet"},
  Route{"GET",    "/api/fleet/runs/{id}/lines",      GetFleetRunLines,    false, kNoBody,       "a run's JSON Lines, as kestro fleet --json prints them"},
  Route{"GET",    "/api/fleet/report",               GetFleetReport,      false, kNoBody,       "each sign's traffic figures side by side, as JSON or an HTML page"},
};
// clang-format on

// The path's parts against the pattern's; {x} takes one non-empty part.
bool Matches(std::string_view pattern, std::string_view path, std::vector<std::string>& params) {
  // Each attempt starts afresh, so parts collected from a row that failed halfway do not stay in
  // front of those of the row that fits.
  params.clear();
  while (!pattern.empty() || !path.empty()) {
    // Both must still have a part, and each part begins with '/'. This also refuses a trailing
    // slash: "/api/link/" against "/api/link" leaves "/" when the pattern is already used up.
    if (pattern.empty() || path.empty() || pattern[0] != '/' || path[0] != '/') return false;
    pattern.remove_prefix(1);
    path.remove_prefix(1);
    // Without a further '/', find gives npos and substr takes all that is left. For
    // "/api/operations/7/events" the parts are "api", "operations", "7" and "events", and "7"
    // meets "{id}".
    const std::string_view patternPart = pattern.substr(0, pattern.find('/'));
    const std::string_view pathPart = path.substr(0, path.find('/'));
    // The size is tested first because front() on an empty part would be undefined.
    if (patternPart.size() > 1 && patternPart.front() == '{') {
      if (pathPart.empty()) return false;
      // A copy, so params stays valid when the path's own text is gone. The part is taken as it
      // stands, with no decoding here.
      params.emplace_back(pathPart);
    } else if (patternPart != pathPart) {
      return false;
    }
    // What remains is empty or starts with '/', which is what the check at the top of the loop
    // expects.
    pattern.remove_prefix(patternPart.size());
    path.remove_prefix(pathPart.size());
  }
  return true;
}

}  // namespace

// The span points at the constant table, so it stays valid for as long as the program runs.
std::span<const Route> ApiRoutes() {
  return kRoutes;
}

// The first row that fits wins, so a row with a literal part must stand before one with {x} in the
// same place. The method is compared exactly, upper case included. When the result is null, params
// may hold parts of a failed attempt and means nothing.
const Route* FindRoute(std::string_view method, std::string_view path,
                       std::vector<std::string>& params) {
  for (const Route& route : kRoutes) {
    if (route.method == method && Matches(route.path, path, params)) return &route;
  }
  return nullptr;
}

// The request is taken by value because its params are filled in here before the handler sees it
// as const.
ApiResponse Dispatch(ServeState& state, ApiRequest request) {
  const Route* route = FindRoute(request.method, request.path, request.params);
  if (route == nullptr) {
    // A throwaway list: this pass only asks whether the path exists. PUT /api/link fits no row by
    // method but fits one by path, so it gets 405, while /api/nothing gets 404.
    std::vector<std::string> params;
    for (const Route& other : kRoutes) {
      if (Matches(other.path, request.path, params)) {
        return ErrorAnswer(405, request.method + " is not a method of " + request.path);
      }
    }
    return ErrorAnswer(404, "no such route: " + request.path);
  }
  // A body of exactly the limit passes: for a kNoBody row 4096 bytes are let through and 4097 are
  // answered with 413. The check comes before the handler, so a refused request changes nothing.
  if (request.body.size() > route->bodyLimit) {
    return ErrorAnswer(413, "the body is over " + std::to_string(route->bodyLimit) + " bytes");
  }
  return route->handler(state, request);
}

}  // namespace kestro::serve
