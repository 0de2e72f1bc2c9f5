// The sign's configuration, settings, clock and tests: each the core procedure its kestro
// command runs, on the claimed link.
#include <ctime>

#include "config/SettingsSchema.h"
#include "link/ReplyFrame.h"
#include "serve/LinkFailure.h"
#include "serve/RequestBodies.h"
#include "serve/RouteHandlers.h"
#include "sign/AdvancedCommands.h"
#include "sign/BlockJson.h"
#include "sign/ClockCommands.h"
#include "sign/ConfigRead.h"
#include "sign/SendSetting.h"
#include "sign/SettingsSend.h"
#include "sign/SignSnapshot.h"

namespace kestro::serve {
namespace {

// Turns a refused claim into the answer, keeping the status and the text that names what holds the
// link.
ApiResponse Busy(const LinkRefusal& refusal) {
  return ErrorAnswer(refusal.status, refusal.text);
}

// One setting or test: its status read, a refusal a failure like any other.
ApiResponse SendOne(ServeState& state, const char* what, const SignRequest& request,
                    nlohmann::ordered_json done, bool photo = false) {
  LinkRefusal refusal;
  // The claim lives until this function returns, so the link is freed only after the answer has
  // been built.
  auto claim = state.link.Claim(what, refusal);
  if (!claim) return Busy(refusal);
  std::uint8_t reply[kReplyBufferSize] = {};
  std::uint8_t status = 0;
  const LinkResult result = SendSetting(claim->Sender(), request, reply, status);
  if (result != kLinkOk) {
    // A status of 0 counts as none received, so only another value goes into the failure's answer.
    return LinkFailureAnswer(result, status != 0 ? std::optional(status) : std::nullopt, *claim);
  }
  // The reply is read only after the sending succeeded; before that the buffer may still be all
  // zeros.
  if (photo) done["photoSensor"] = PhotoReadingOf(reply);
  return JsonAnswer(done);
}

}  // namespace

// Reads the blocks into a collector as they arrive, so a read that breaks off still has something
// to show: the answer is then 502 with those blocks and an "error" member beside them.
ApiResponse GetConfig(ServeState& state, const ApiRequest&) {
  LinkRefusal refusal;
  auto claim = state.link.Claim("read config", refusal);
  if (!claim) return Busy(refusal);
  BlockJsonCollector blocks;
  const ConfigReadOutcome outcome = ReadConfiguration(claim->Sender(), blocks);
  if (outcome.result != kLinkOk) {
    // The blocks that did arrive go along, as kestro read prints them before failing.
    nlohmann::ordered_json body = blocks.Json();
    body["error"] = LinkErrorJson(outcome.result, std::nullopt, *claim);
    return JsonAnswer(body, 502);
  }
  return JsonAnswer(blocks.Json());
}

// Answers with the settings file's text itself, as an attachment, rather than with JsonAnswer. The
// snapshot must be complete: unlike GetConfig, a failed read gives only the failure.
ApiResponse GetConfigFile(ServeState& state, const ApiRequest&) {
  LinkRefusal refusal;
  auto claim = state.link.Claim("config save", refusal);
  if (!claim) return Busy(refusal);
  const SnapshotRead read = ReadSignSnapshot(claim->Sender());
  if (read.result != kLinkOk) return LinkFailureAnswer(read.result, std::nullopt, *claim);
  const SettingsFile file =
      SettingsFileOf(read.snapshot, LinkRecordText(claim->Description()), std::time(nullptr));
  // "sign-20261217T100000Z.json", from the file's own time of saving.
  std::string name = "sign-";
  // Dropping '-' and ':' shortens the time, and ':' is not allowed in file names on Windows.
  for (const char c : file.saved) {
    if (c != '-' && c != ':') name += c;
  }
  name += ".json";
  ApiResponse answer;
  answer.body = SettingsFileText(file);
  answer.headers.emplace_back("Content-Disposition", "attachment; filename=\"" + name + "\"");
  return answer;
}

// Parses the body before claiming the link, so a malformed one gets 400 even while the link is
// busy, and never holds it.
ApiResponse PostSettings(ServeState& state, const ApiRequest& request) {
  std::string error;
  const auto part = ParseBodyObject(request.body, error);
  if (!part) return ErrorAnswer(400, error);
  LinkRefusal refusal;
  auto claim = state.link.Claim("settings", refusal);
  if (!claim) return Busy(refusal);
  const SettingsSendResult result = SendSettingsPart(claim->Sender(), *part);
  // The read's result is looked at first: a link failure is reported as such, and only after a
  // good read does partError, a fault in what the client asked for, become 400.
  if (result.readResult != kLinkOk) {
    return LinkFailureAnswer(result.readResult, std::nullopt, *claim);
  }
  if (!result.partError.empty()) return ErrorAnswer(400, result.partError);
  // Sent: the answer says what became of each group, whatever it was.
  return JsonAnswer(SettingsSendJson(result));
}

// Needs no claim and no open link, so it also answers while a download runs.
ApiResponse GetSettingsSchema(ServeState&, const ApiRequest&) {
  return JsonAnswer(SettingsSchemaJson());
}

ApiResponse GetClock(ServeState& state, const ApiRequest&) {
  LinkRefusal refusal;
  auto claim = state.link.Claim("clock read", refusal);
  if (!claim) return Busy(refusal);
  const ClockReadOutcome outcome = ReadSignClock(claim->Sender());
  // The presence of a time decides, not the result, because the answer below is built from that
  // time.
  if (!outcome.time) return LinkFailureAnswer(outcome.result, std::nullopt, *claim);
  return JsonAnswer(ClockReadJson(outcome));
}

// The time comes from the body and is decoded before the link is claimed. "setTo" repeats the time
// that was asked for; it is prepared before sending and is not read back from the sign.
ApiResponse PostClock(ServeState& state, const ApiRequest& request) {
  std::string error;
  const auto time = DecodeClockBody(request.body, error);
  if (!time) return ErrorAnswer(400, error);
  return SendOne(state, "clock set", ClockSetRequest(*time), {{"setTo", ClockTimeText(*time)}});
}

// The answer on success is an empty object: there is nothing to report beyond the sign having
// accepted the request.
ApiResponse PostTestDisplay(ServeState& state, const ApiRequest&) {
  return SendOne(state, "display test", DisplayTestRequest(), nlohmann::ordered_json::object());
}

ApiResponse PostTestPhoto(ServeState& state, const ApiRequest&) {
  // The last argument makes SendOne add "photoSensor", taken from the sign's reply.
  return SendOne(state, "photo test", PhotoTestRequest(), nlohmann::ordered_json::object(), true);
}

}  // namespace kestro::serve
