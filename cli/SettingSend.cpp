/*
 * Wraps two exchanges with the sign, sending a setting and reading the work block, so that a
 * failure is printed here and the caller has just an exit code or an empty optional to pass on.
 */
#include "cli/SettingSend.h"

#include "cli/LinkFailure.h"
#include "fleet/ExitCodes.h"
#include "link/ReplyFrame.h"
#include "sign/ConfigRead.h"
#include "sign/SendSetting.h"

namespace kestro::cli {
int SendSettingAndSay(RequestSender& sender, const SignRequest& request, std::uint8_t* reply,
                      LinkResult* failure) {
  std::uint8_t own[kReplyBufferSize] = {};
  // A caller that does not want the reply still needs somewhere for it to arrive, hence the local
  // buffer.
  std::uint8_t* into = reply != nullptr ? reply : own;
  std::uint8_t status = 0;
  const LinkResult result = SendSetting(sender, request, into, status);
  if (result != kLinkOk) {
    if (failure != nullptr) *failure = result;
    // A status other than 0 came from the sign itself, so it is printed along with the result.
    if (status != 0) {
      PrintLinkFailure(result, status);
    } else {
      PrintLinkFailure(result);
    }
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
