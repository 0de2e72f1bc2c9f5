#pragma once
// The plumbing of every kestro command that talks to a sign, written once: open the connection
// the options name, run a procedure on the sign, report. A command checks its arguments first,
// then hands over what is to happen on the sign:
//   return RunOnSign(connection, [&](RequestSender& sender) {
//     const auto stored = ReadWorkBlockOrSay(sender);  // SettingSend.h
//     if (!stored) return kExitLinkFailure;
//     return SendSettingAndSay(sender, OutputsRequest(MainOutputOf(*stored)));
//   });
// and for a single setting: return SendSettingOnSign(connection, DaysRequest(days));

#include <functional>

#include "cli/Connection.h"
#include "sign/SignRequest.h"

namespace kestro::cli {

// What runs on the sign: requests through sender, printing as it goes; gives the exit status
// (ExitCodes.h).
using SignProcedure = std::function<int(RequestSender& sender)>;

// Opens the connection (OpenConnection) and runs procedure on it; its exit status. When the
// connection cannot be opened, nothing runs: one "kestro: ..." line on standard error and
// kExitUsage. The link settles the replies still owed and closes before this returns.
int RunOnSign(const ConnectionOptions& connection, const SignProcedure& procedure);

// One setting: RunOnSign with SendSettingAndSay (SettingSend.h). kExitOk when the sign accepted.
int SendSettingOnSign(const ConnectionOptions& connection, const SignRequest& request);

}  // namespace kestro::cli
