// A settings file applied to the sign, on the procedure kestro config apply runs.
#include <ctime>

#include "config/SettingsFile.h"
#include "serve/LinkFailure.h"
#include "serve/RouteHandlers.h"
#include "sign/SettingsApply.h"

namespace kestro::serve {
namespace {

// Only the exact values "1" and "true" count; a missing key, "True" or "yes" reads as false.
bool QueryFlag(const ApiRequest& request, const char* key) {
  const auto it = request.query.find(key);
  return it != request.query.end() && (it->second == "1" || it->second == "true");
}

}  // namespace

ApiResponse PostConfigApply(ServeState& state, const ApiRequest& request) {
  std::string error;
  const auto file = ParseSettingsFile(request.body, error);
  if (!file) return ErrorAnswer(400, error);
  LinkRefusal refusal;
  // The body is parsed before the link is claimed, so a malformed file gets its 400 without taking
  // the link from anyone.
  auto claim = state.link.Claim("config apply", refusal);
  if (!claim) return ErrorAnswer(refusal.status, refusal.text);
  ApplyOptions options;
  options.dryRun = QueryFlag(request, "dryRun");
  options.force = QueryFlag(request, "force");
  options.backupFolder = state.dataFolder / "backups";
  options.link = LinkRecordText(claim->Description());
  options.now = std::time(nullptr);
  ApplyObserver quiet;
  const ApplyResult result = ApplySettings(claim->Sender(), *file, options, quiet);
  // ReadFailed is the one ending answered as a link failure, with its read result and the claim;
  // the other endings go out as an ordinary JSON result, so a client has to look in the body.
  if (result.ending == ApplyEnding::ReadFailed) {
    return LinkFailureAnswer(result.readResult, std::nullopt, *claim);
  }
  return JsonAnswer(ApplyResultJson(result));
}

}  // namespace kestro::serve
