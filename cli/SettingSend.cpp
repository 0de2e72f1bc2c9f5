#include "cli/SettingSend.h"

#include "cli/ExitCodes.h"
#include "cli/Report.h"
#include "link/ReplyFrame.h"
#include "sign/ConfigRead.h"

namespace kestro::cli {
int SendSettingAndSay(RequestSender& sender, const SignRequest& request, std::uint8_t* reply,
                      LinkResult* failure) {
  std::uint8_t own[kReplyBufferSize] = {};
  std::uint8_t* into = reply != nullptr ? reply : own;
  const LinkResult result = sender.Send(request, into);
  if (result != kLinkOk) {
    if (failure != nullptr) *failure = result;
    PrintLinkFailure(result);
    return kExitLinkFailure;
  }
  // The desktop tool does not look at the status; a script must not take a refusal for success.
  if (ReplyStatus(into) != 0) {
    if (failure != nullptr) *failure = kLinkNotAccepted;
    PrintLinkFailure(kLinkNotAccepted, ReplyStatus(into));
    return kExitLinkFailure;
  }
  return kExitOk;
}

std::optional<WorkBlock> ReadWorkBlockOrSay(RequestSender& sender) {
  WorkBlock block;
  if (const LinkResult result = ReadConfigBlock(sender, block); result != kLinkOk) {
    PrintLinkFailure(result);
    return std::nullopt;
  }
  return block;
}

}  // namespace kestro::cli
