#include "cli/OnSign.h"

#include <iostream>
#include <string>

#include "cli/ExitCodes.h"
#include "cli/SettingSend.h"
#include "sign/LinkSender.h"

namespace kestro::cli {

int RunOnSign(const ConnectionOptions& connection, const SignProcedure& procedure) {
  std::string error;
  auto open = OpenConnection(connection, error);
  if (!open) {
    std::cerr << "kestro: " << error << "\n";
    return kExitUsage;
  }
  LinkSender sender(*open->link);
  return procedure(sender);
}

int SendSettingOnSign(const ConnectionOptions& connection, const SignRequest& request) {
  return RunOnSign(connection,
                   [&](RequestSender& sender) { return SendSettingAndSay(sender, request); });
}

}  // namespace kestro::cli
