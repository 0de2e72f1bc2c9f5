#pragma once
// The request bodies, decoded into an operation's arguments before anything runs. Bodies are
// outside bytes: parsed without exceptions, nested no deeper than kMaxBodyDepth, every key known,
// and a refusal names the key ("tcp: not a text", "delay: the reply delay is 0 to 10000 ms, not
// '-5'"). Nothing here looks a name up or touches a file: a host's lookup and a folder's check
// come after, in the route.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/LinkOpener.h"
#include "sign/ClockCommands.h"

namespace kestro::serve {

inline constexpr int kMaxBodyDepth = 16;

// The body as a JSON object; nothing, with error set, for anything else.
std::optional<nlohmann::ordered_json> ParseBodyObject(std::string_view body, std::string& error);

// POST /api/link: {"tcp": "HOST[:PORT]"} | {"serial": "DEVICE"} | {"bluetooth": "ADDRESS"},
// with "delay" (serial, ms) and "fixedSchedule" (tcp, bluetooth) as the commands take them.
struct LinkArguments {
  LinkDescription description;  // a tcp host is looked up later (host, below)
  std::string host;             // tcp: the host as given
  std::string target;           // the text as given, for GET /api/link
};
std::optional<LinkArguments> DecodeLinkBody(std::string_view body, std::string& error);

// POST /api/clock: {"set": "now"} or {"set": "2026-12-17T10:00:00"}.
std::optional<ClockTime> DecodeClockBody(std::string_view body, std::string& error);

// POST /api/download: {"folder": "NAME"}, with "keepOnSign": true to copy without deleting.
struct DownloadArguments {
  std::string folder;
  bool keepOnSign = false;
};
std::optional<DownloadArguments> DecodeDownloadBody(std::string_view body, std::string& error);

// POST /api/bluetooth/search: {"radio": "ADDRESS"} (optional, six hex pairs), {"seconds": 1..60}
// (optional, 10 by default).
struct SearchArguments {
  std::string radio;
  int seconds = 10;
};
std::optional<SearchArguments> DecodeSearchBody(std::string_view body, std::string& error);

// POST /api/fleet/runs: {"action": "read" | "download" | "clock" | "diff" | "apply"}, with
// "signs" (names; absent: every sign), "folder" (download, required), "keepOnSign" (download),
// "when" (clock: "now" or YYYY-MM-DDTHH:MM:SS), "dryRun" (apply), "jobs" (1..kMaxFleetJobs),
// "timeout" (seconds per sign, more than 0, at most kMaxFleetTimeoutSeconds).
inline constexpr double kMaxFleetTimeoutSeconds = 86400;
struct FleetRunArguments {
  std::string action;
  std::vector<std::string> signs;
  std::string folder;
  bool keepOnSign = false;
  std::string when = "now";
  bool dryRun = false;
  int jobs = 0;               // 0: the fleet's default
  double timeoutSeconds = 0;  // 0: the fleet's default
};
std::optional<FleetRunArguments> DecodeFleetRunBody(std::string_view body, std::string& error);

}  // namespace kestro::serve
