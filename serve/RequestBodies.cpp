/*
 * Turns JSON request bodies into typed arguments, or into an empty optional with error set. Each
 * decoder parses through ParseBodyObject, refuses unknown keys with OnlyKeys, then reads values
 * with Text and Flag and checks ranges and combinations itself. The first failure ends the
 * decoding, so error names one problem. Optional keys left out keep the defaults of the argument
 * structs.
 */
#include "serve/RequestBodies.h"

#include <initializer_list>

#include "config/JsonNesting.h"
#include "fleet/SignPool.h"

namespace kestro::serve {
namespace {

using Json = nlohmann::ordered_json;

// Without this a misspelled key would be ignored and its default used: "keepOnSing": true would
// leave keepOnSign false, and the download would not be a mere copy.
bool OnlyKeys(const Json& object, std::initializer_list<std::string_view> known,
              std::string& error) {
  for (const auto& [key, value] : object.items()) {
    bool found = false;
    for (const std::string_view name : known) found = found || key == name;
    if (!found) {
      error = key + ": unknown key";
      return false;
    }
  }
  return true;
}

// An absent key succeeds and leaves out as it was, so a caller that requires the key tests
// contains itself. A null is present but no string, and is refused.
bool Text(const Json& object, const char* key, std::string& out, std::string& error) {
  const auto it = object.find(key);
  if (it == object.end()) return true;
  if (!it->is_string()) {
    error = std::string(key) + ": not a text";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

bool Flag(const Json& object, const char* key, bool& out, std::string& error) {
  const auto it = object.find(key);
  if (it == object.end()) return true;
  if (!it->is_boolean()) {
    error = std::string(key) + ": not true or false";
    return false;
  }
  out = it->get<bool>();
  return true;
}

}  // namespace

std::optional<Json> ParseBodyObject(std::string_view body, std::string& error) {
  // Measured on the raw text, so a body nested too deep never reaches the parser.
  if (JsonNestingDepth(body) > kMaxBodyDepth) {
    error = "the body is nested deeper than " + std::to_string(kMaxBodyDepth) + " levels";
    return std::nullopt;
  }
  // The last argument turns exceptions off: a syntax error, an empty body included, yields a
  // discarded value instead.
  Json json = Json::parse(body.begin(), body.end(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    error = "the body is not a JSON object";
    return std::nullopt;
  }
  return json;
}

std::optional<LinkArguments> DecodeLinkBody(std::string_view body, std::string& error) {
  const auto json = ParseBodyObject(body, error);
  // When parsing failed, error is already set and OnlyKeys is not reached.
  if (!json || !OnlyKeys(*json, {"tcp", "serial", "bluetooth", "delay", "fixedSchedule"}, error)) {
    return std::nullopt;
  }
  LinkArguments args;
  LinkDescription& link = args.description;
  int kinds = 0;
  // Counts keys, not values: {} gives 0 and tcp with serial gives 2, both refused, while {"tcp":
  // null} passes here and fails in Text.
  for (const char* key : {"tcp", "serial", "bluetooth"}) kinds += json->contains(key) ? 1 : 0;
  if (kinds != 1) {
    error = "tcp, serial or bluetooth: give exactly one";
    return std::nullopt;
  }
  std::string text;
  if (json->contains("tcp")) {
    if (!Text(*json, "tcp", text, error)) return std::nullopt;
    link.kind = LinkKind::Tcp;
    std::string reason;
    if (!SplitTcpTarget(text, args.host, link.port, reason)) {
      error = "tcp: " + reason;
      return std::nullopt;
    }
  } else if (json->contains("serial")) {
    if (!Text(*json, "serial", text, error)) return std::nullopt;
    link.kind = LinkKind::Serial;
    if (text.empty() || text.find('\0') != std::string::npos) {
      error = "serial: not a device path";
      return std::nullopt;
    }
    link.device = text;
  } else {
    if (!Text(*json, "bluetooth", text, error)) return std::nullopt;
    link.kind = LinkKind::Bluetooth;
    if (!ParseBthAddress(text, link.bluetooth)) {
      error = "bluetooth: bad address '" + text + "' (six hex pairs, 00:12:6f:0a:bc:de)";
      return std::nullopt;
    }
  }
  args.target = text;
  if (const auto delay = json->find("delay"); delay != json->end()) {
    if (link.kind != LinkKind::Serial) {
      error = "delay: only a serial link has a reply delay";
      return std::nullopt;
    }
    // A text or a fraction fails as the command line's --delay does, naming what was given.
    std::string reason;
    if (!ParseSerialDelay(delay->dump(), link.delayMs, reason)) {
      error = "delay: " + reason;
      return std::nullopt;
    }
  }
  // On a serial link the key's presence is refused, even with the value false.
  if (json->contains("fixedSchedule")) {
    if (link.kind == LinkKind::Serial) {
      error = "fixedSchedule: a serial link has no fixed schedule";
      return std::nullopt;
    }
    if (!Flag(*json, "fixedSchedule", link.fixedSchedule, error)) return std::nullopt;
  }
  return args;
}

std::optional<ClockTime> DecodeClockBody(std::string_view body, std::string& error) {
  const auto json = ParseBodyObject(body, error);
  if (!json || !OnlyKeys(*json, {"set"}, error)) return std::nullopt;
  std::string when;
  // Tested apart because Text lets an absent key pass.
  if (!json->contains("set")) {
    error = "set: missing";
    return std::nullopt;
  }
  if (!Text(*json, "set", when, error)) return std::nullopt;
  const auto time = ClockFromText(when);
  if (!time) {
    error =
        "set: '" + when + "' is not now or a date and time YYYY-MM-DDTHH:MM:SS from 1900 to 9999";
  }
  return time;
}

std::optional<DownloadArguments> DecodeDownloadBody(std::string_view body, std::string& error) {
  const auto json = ParseBodyObject(body, error);
  if (!json || !OnlyKeys(*json, {"folder", "keepOnSign"}, error)) return std::nullopt;
  DownloadArguments args;
  if (!json->contains("folder")) {
    error = "folder: missing";
    return std::nullopt;
  }
  // Only presence and type are judged; whether the folder's name is acceptable is left to the
  // route.
  if (!Text(*json, "folder", args.folder, error) ||
      !Flag(*json, "keepOnSign", args.keepOnSign, error)) {
    return std::nullopt;
  }
  return args;
}

std::optional<SearchArguments> DecodeSearchBody(std::string_view body, std::string& error) {
  SearchArguments args;
  // An empty body asks for a search with the defaults; ParseBodyObject would refuse it.
  if (body.empty()) return args;
  const auto json = ParseBodyObject(body, error);
  if (!json || !OnlyKeys(*json, {"radio", "seconds"}, error) ||
      !Text(*json, "radio", args.radio, error)) {
    return std::nullopt;
  }
  // Parsed only to check the address; args keeps the text.
  BthAddress radio = 0;
  if (json->contains("radio") && !ParseBthAddress(args.radio, radio)) {
    error = "radio: bad address '" + args.radio + "' (six hex pairs, 00:1a:7d:da:71:13)";
    return std::nullopt;
  }
  if (const auto seconds = json->find("seconds"); seconds != json->end()) {
    // The type is tested first, since get throws on a text. 10.0 is refused as a fraction, and an
    // unsigned value too big for int64, such as 18446744073709551615, turns negative and fails the
    // lower bound. The cast to int below therefore loses nothing.
    if (!seconds->is_number_integer() || seconds->get<std::int64_t>() < 1 ||
        seconds->get<std::int64_t>() > 60) {
      error = "seconds: " + seconds->dump() + " is not a whole number 1..60";
      return std::nullopt;
    }
    args.seconds = static_cast<int>(seconds->get<std::int64_t>());
  }
  return args;
}

std::optional<FleetRunArguments> DecodeFleetRunBody(std::string_view body, std::string& error) {
  const auto json = ParseBodyObject(body, error);
  if (!json ||
      !OnlyKeys(*json,
                {"action", "signs", "folder", "keepOnSign", "when", "dryRun", "jobs", "timeout"},
                error)) {
    return std::nullopt;
  }
  FleetRunArguments args;
  if (!json->contains("action")) {
    error = "action: missing";
    return std::nullopt;
  }
  if (!Text(*json, "action", args.action, error) || !Text(*json, "folder", args.folder, error) ||
      !Text(*json, "when", args.when, error) ||
      !Flag(*json, "keepOnSign", args.keepOnSign, error) ||
      !Flag(*json, "dryRun", args.dryRun, error)) {
    return std::nullopt;
  }
  if (args.action != "read" && args.action != "download" && args.action != "clock" &&
      args.action != "diff" && args.action != "apply") {
    error = "action: '" + args.action + "' is not read, download, clock, diff or apply";
    return std::nullopt;
  }
  // Only download requires a folder; for the other actions the key is accepted and its type
  // checked.
  if (args.action == "download" && !json->contains("folder")) {
    error = "folder: missing";
    return std::nullopt;
  }
  // Checked whatever the action, with the default when the key is absent; the parsed time is
  // dropped and the text kept.
  if (!ClockFromText(args.when)) {
    error = "when: '" + args.when + "' is not now or a date and time YYYY-MM-DDTHH:MM:SS";
    return std::nullopt;
  }
  if (const auto signs = json->find("signs"); signs != json->end()) {
    if (!signs->is_array()) {
      error = "signs: not a list of names";
      return std::nullopt;
    }
    for (const auto& name : *signs) {
      if (!name.is_string()) {
        error = "signs: not a list of names";
        return std::nullopt;
      }
      args.signs.push_back(name.get<std::string>());
    }
    // An absent list stands for every sign, and args.signs is empty then too, so an explicit []
    // must be refused or it would reach the whole fleet.
    if (args.signs.empty()) {
      error = "signs: none chosen";
      return std::nullopt;
    }
  }
  if (const auto jobs = json->find("jobs"); jobs != json->end()) {
    // 0 is refused, although it marks the default in args: a client gets the default by leaving
    // the key out.
    if (!jobs->is_number_integer() || jobs->get<std::int64_t>() < 1 ||
        jobs->get<std::int64_t>() > kMaxFleetJobs) {
      error =
          "jobs: " + jobs->dump() + " is not a whole number 1.." + std::to_string(kMaxFleetJobs);
      return std::nullopt;
    }
    args.jobs = static_cast<int>(jobs->get<std::int64_t>());
  }
  if (const auto timeout = json->find("timeout"); timeout != json->end()) {
    // Fractions are allowed here, unlike in jobs: 0.5 and 86400 pass, 0 and 86400.5 do not.
    if (!timeout->is_number() || !(timeout->get<double>() > 0) ||
        timeout->get<double>() > kMaxFleetTimeoutSeconds) {
      // The cast prints the limit as 86400 rather than 86400.000000.
      error = "timeout: " + timeout->dump() + " is not a number of seconds over 0, at most " +
              std::to_string(static_cast<int>(kMaxFleetTimeoutSeconds));
      return std::nullopt;
    }
    args.timeoutSeconds = timeout->get<double>();
  }
  return args;
}

}  // namespace kestro::serve
