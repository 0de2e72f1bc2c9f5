#include "cli/OnSign.h"

#include <iostream>
#include <string>

#include "cli/ExitCodes.h"
#include "cli/SettingSend.h"
#include "link/SilentSignAdvice.h"
#include "sign/LinkSender.h"

namespace kestro::cli {
namespace {

// Notes whether the sign answered anything at all, so that a silent sign gets the advice of what
// to check once per command, after the command's own failure line.
class WatchingSender : public RequestSender {
 public:
  explicit WatchingSender(RequestSender& inner) : inner_(inner) {}
  LinkResult Send(const SignRequest& request, std::uint8_t* reply) override {
    const LinkResult result = inner_.Send(request, reply);
    unanswered_ |= result == kLinkNoReply;
    answered_ |= result == kLinkOk;
    return result;
  }
  bool SignWasSilent() const { return unanswered_ && !answered_; }

 private:
  RequestSender& inner_;
  bool unanswered_ = false;
  bool answered_ = false;
};

}  // namespace

int RunOnSign(const ConnectionOptions& connection, const SignProcedure& procedure) {
  std::string error;
  auto open = OpenConnection(connection, error);
  if (!open) {
    std::cerr << "kestro: " << error << "\n";
    return kExitUsage;
  }
  LinkSender link(*open->link);
  WatchingSender sender(link);
  const int status = procedure(sender);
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
