// Bluetooth: the radios and the search for a sign, on the core's procedures (DeviceSearch.h),
// run on the server's Bluetooth thread. A search holds the link's turn while it runs.
#include "bluetooth/DeviceSearch.h"
#include "serve/RequestBodies.h"
#include "serve/RouteHandlers.h"

namespace kestro::serve {

ApiResponse GetBluetoothRadios(ServeState& state, const ApiRequest&) {
  RadioList list;
  std::string refusal;
  // Run returns only once the job is done or refused, so the job may fill this local by reference.
  if (!state.bluetooth.Run(
          [&list](BluetoothSession& session) { list = ListRadios(session.Platform()); }, refusal)) {
    return ErrorAnswer(409, refusal);
  }
  if (!list.failure.empty()) return ErrorAnswer(409, "no Bluetooth radio: " + list.failure);
  return JsonAnswer(RadiosJson(list.radios));
}

ApiResponse PostBluetoothSearch(ServeState& state, const ApiRequest& request) {
  std::string error;
  const auto args = DecodeSearchBody(request.body, error);
  if (!args) return ErrorAnswer(400, error);
  LinkRefusal linkRefusal;
  // Taken after the body is decoded, so a bad body costs no turn, and held in this local until the
  // answer is built.
  const auto turn = state.link.TakeTurn("bluetooth search", linkRefusal);
  if (!turn) return ErrorAnswer(linkRefusal.status, linkRefusal.text);
  // The search polls this to learn of a server stop. Stop joins the worker's thread, so a search
  // that ignored it would hold up the shutdown.
  const SearchRequest search{args->radio, args->seconds,
                             [&state] { return state.bluetooth.Stopping(); }};
  DeviceSearch found;
  std::string refusal;
  if (!state.bluetooth.Run(
          [&](BluetoothSession& session) { found = SearchDevices(session, search); }, refusal)) {
    return ErrorAnswer(409, refusal);
  }
  // A bad radio argument is 400 and an unknown radio 404; having no radio or being unable to
  // search falls out to 409, the status a busy worker gives too.
  switch (found.end) {
    case SearchEnd::kDone:
      return JsonAnswer(DeviceSearchJson(found));
    case SearchEnd::kBadRadio:
      return ErrorAnswer(400, "radio: " + found.failure);
    case SearchEnd::kNoSuchRadio:
      return ErrorAnswer(404, found.failure + " (GET /api/bluetooth/radios lists them)");
    case SearchEnd::kNoRadio:
    case SearchEnd::kCannotSearch:
      break;
  }
  return ErrorAnswer(409, found.failure);
}

}  // namespace kestro::serve
