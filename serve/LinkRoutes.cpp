// The link: the serial devices, opening, showing and closing the one link.
#include "fleet/SignPool.h"
#include "link/SerialPortEntry.h"
#include "link/SerialPortJson.h"
#include "serve/RequestBodies.h"
#include "serve/RouteHandlers.h"

namespace kestro::serve {

ApiResponse GetPorts(ServeState&, const ApiRequest&) {
  return JsonAnswer(SerialPortsJson(DescribeSerialPorts()));
}

ApiResponse PostLink(ServeState& state, const ApiRequest& request) {
  std::string error;
  auto args = DecodeLinkBody(request.body, error);
  if (!args) return ErrorAnswer(400, error);
  if (args->description.kind == LinkKind::Tcp &&
      !ResolveIpv4(args->host, args->description.address, error)) {
    return ErrorAnswer(400, "tcp: " + error);
  }
  // A serial device or the radio a fleet run is using is not opened beside it.
  const std::string resource = SharedResourceOf(args->description);
  if (const auto run = state.fleet.RunHolding(resource)) {
    return ErrorAnswer(409, resource + " is in fleet run " + *run + ", still running");
  }
  LinkRefusal refusal;
  std::string failure;
  if (!state.link.Open(args->description, args->target, refusal, failure)) {
    if (!failure.empty()) return ErrorAnswer(502, failure);
    return ErrorAnswer(refusal.status, refusal.text);
  }
  return JsonAnswer(state.link.State());
}

ApiResponse GetLink(ServeState& state, const ApiRequest&) {
  return JsonAnswer(state.link.State());
}

ApiResponse DeleteLink(ServeState& state, const ApiRequest&) {
  LinkRefusal refusal;
  if (!state.link.Close(refusal)) return ErrorAnswer(refusal.status, refusal.text);
  return JsonAnswer(state.link.State());
}

}  // namespace kestro::serve
