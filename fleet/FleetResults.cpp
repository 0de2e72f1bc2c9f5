/*
 * Turns the end of one sign's run and its command's report into an exit status, a JSON object and
 * a line of JSON. The run tells how the work ended and the report what the command found;
 * SignExitCode weighs the two, and SignJson takes its status from there.
 */
#include "fleet/FleetResults.h"

#include "fleet/ExitCodes.h"

namespace kestro {

int SignExitCode(const SignRun& run, const FleetSignReport& report) {
  switch (run.end) {
    case SignEnd::kOk:
      return report.exitCode;  // 0, or 3 for a config diff that found differences
    case SignEnd::kNotOpened:
      return kExitUsage;  // as RunOnSign gives when the connection cannot be opened
    case SignEnd::kFailed:
      // A failed run must not give 0, so a report that still holds kExitOk yields 1 instead.
      return report.exitCode != kExitOk ? report.exitCode : kExitLinkFailure;
    case SignEnd::kTimedOut:
    case SignEnd::kCancelled:
      // The report's code is ignored here: a timed-out sign gives 1 even if its report holds 3.
      return kExitLinkFailure;
  }
  return kExitLinkFailure;
}

const char* SignEndName(SignEnd end) {
  switch (end) {
    case SignEnd::kOk:
      return "ok";
    case SignEnd::kFailed:
      return "failed";
    case SignEnd::kNotOpened:
      return "no link";
    case SignEnd::kTimedOut:
      return "timed out";
    case SignEnd::kCancelled:
      return "cancelled";
  }
  return "";
}

nlohmann::ordered_json SignJson(const InventorySign& sign, const SignRun& run,
                                const FleetSignReport& report) {
  nlohmann::ordered_json json{{"name", sign.name},
                              {"link", sign.linkText},
                              {"ok", run.end == SignEnd::kOk},
                              {"exitCode", SignExitCode(run, report)},
                              {"error", nullptr},
                              {"seconds", run.seconds},
                              {"result", report.result}};
  // The key is there either way, as null for a sign that ended well.
  if (run.end != SignEnd::kOk) json["error"] = run.error;
  return json;
}

std::string SignJsonLine(const InventorySign& sign, const SignRun& run,
                         const FleetSignReport& report) {
  // An indent of -1 keeps the object on one line, and JSON escapes line breaks inside strings.
  return SignJson(sign, run, report)
      .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace kestro
