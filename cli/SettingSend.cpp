#include "cli/SettingSend.h"

#include <algorithm>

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
  if (into[kReplyStatusByte] != 0) {
    if (failure != nullptr) *failure = kLinkNotAccepted;
    PrintLinkFailure(kLinkNotAccepted, into[kReplyStatusByte]);
    return kExitLinkFailure;
  }
  return kExitOk;
}

std::optional<WorkBlock> ReadWorkBlockOrSay(RequestSender& sender) {
  const ConfigBlockStep& step = kConfigReadSteps[1];
  std::uint8_t reply[kReplyBufferSize] = {};
  const LinkResult result = sender.Send(ConfigBlockRequest(step), reply);
  if (result != kLinkOk) {
    PrintLinkFailure(result);
    return std::nullopt;
  }
  WorkBlock block;
  std::copy_n(reply + kReplyHeaderSize, WorkBlock::kSize, block.bytes.begin());
  return block;
}

}  // namespace kestro::cli
