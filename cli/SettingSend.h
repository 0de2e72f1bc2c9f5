#pragma once
// Sending one setting from kestro and telling a script how it went, the same for every "set".

#include <cstddef>
#include <cstdint>
#include <optional>

#include "config/WorkBlock.h"
#include "sign/SignRequest.h"

namespace kestro::cli {

// Sends the request and checks the reply's status byte: the desktop tool does not look at it,
// but a script must not take a refusal for success. Prints the failure (Report.h) and gives
// kExitLinkFailure, or kExitOk. reply, when given, receives the reply (request.replyLength
// bytes); failure, when given, the LinkResult of a failure (kLinkNotAccepted for a refusal).
int SendSettingAndSay(RequestSender& sender, const SignRequest& request,
                      std::uint8_t* reply = nullptr, LinkResult* failure = nullptr);

// The sign's work block ("RW"), for a setting that keeps the parts it was not given; nothing,
// with the failure printed, when it does not arrive.
std::optional<WorkBlock> ReadWorkBlockOrSay(RequestSender& sender);

}  // namespace kestro::cli
