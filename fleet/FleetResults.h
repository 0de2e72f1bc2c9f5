#pragma once
// A sign's end in a fleet run as scripts see it, one JSON object per sign:
//   {"name", "link", "ok", "exitCode", "error", "seconds", "result"}
// kestro fleet --json prints these as JSON Lines, and the server keeps them for each of its runs.

#include <nlohmann/json.hpp>
#include <string>

#include "fleet/FleetTasks.h"
#include "fleet/SignPool.h"

namespace kestro {

// The sign's exit status as the single command would give it (ExitCodes.h).
int SignExitCode(const SignRun& run, const FleetSignReport& report);

nlohmann::ordered_json SignJson(const InventorySign& sign, const SignRun& run,
                                const FleetSignReport& report);

// SignJson as one line, without its newline. A sign's bytes (a file name) may be no UTF-8:
// replaced, never thrown over.
std::string SignJsonLine(const InventorySign& sign, const SignRun& run,
                         const FleetSignReport& report);

// "ok", "failed", "no link", "timed out", "cancelled".
const char* SignEndName(SignEnd end);

}  // namespace kestro
