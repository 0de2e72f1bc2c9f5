/*
 * Opens the link, stacks the senders on it and hands the top one to the procedure, whose exit
 * status is passed on unchanged.
 */
#include "cli/OnSign.h"

#include <iostream>
#include <string>

#include "cli/SettingSend.h"
#include "fleet/ExitCodes.h"
#include "link/SilentSignAdvice.h"
#include "sign/LinkSender.h"
#include "sign/WatchingSender.h"

namespace kestro::cli {

int RunOnSign(const ConnectionOptions& connection, const SignProcedure& procedure) {
  std::string error;
  auto open = OpenConnection(connection, error);
  if (!open) {
    std::cerr << "kestro: " << error << "\n";
    return kExitUsage;
  }
  // Each layer refers to the one above it here, so the order of declaration matters: they go in
  // reverse, the link last.
  LinkSender link(*open->link);
  WatchingSender sender(link);
  const int status = procedure(sender);
  // Advice only adds a line after a failure; without a description it is left out.
  if (status != kExitOk && sender.SignWasSilent()) {
    if (const auto description = DescribeConnection(connection, error)) {
      std::cerr << "kestro: " << SilentSignAdvice(*description) << "\n";
    }
  }
  return status;
}

int SendSettingOnSign(const ConnectionOptions& connection, const SignRequest& request) {
  return RunOnSign(connection,
                   [&](RequestSender& sender) { return SendSettingAndSay(sender, request); });
}

}  // namespace kestro::cli
