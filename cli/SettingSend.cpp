#include "cli/SettingSend.h"

#include <algorithm>

#include "cli/ExitCodes.h"
#include "cli/Report.h"
#include "link/ReplyFrame.h"
#include "sign/ConfigRead.h"

namespace kestro::cli {
namespace {

constexpr std::size_t kStatusByte = 2;

}  // namespace

int SendSettingAndSay(RequestSender& sender, const SignRequest& request) {
  std::uint8_t reply[kReplyBufferSize] = {};
  const LinkResult result = sender.Send(request, reply);
  if (result != kLinkOk) {
    PrintLinkFailure(result);
    return kExitLinkFailure;
  }
  // The desktop tool does not look at the status; a script must not take a refusal for success.
  if (reply[kStatusByte] != 0) {
    PrintLinkFailure(kLinkNotAccepted, reply[kStatusByte]);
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
