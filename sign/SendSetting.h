#pragma once
// Sending one setting and reading its answer's status byte. The desktop tool does not look at
// the status; a script or a fleet must not take a refusal for success.

#include <cstdint>

#include "sign/SignRequest.h"

namespace kestro {

// kLinkOk when the sign answered with status 0; the link's failure; or kLinkNotAccepted with
// status set to the sign's nonzero status. reply receives request.replyLength bytes (a buffer of
// kReplyBufferSize).
LinkResult SendSetting(RequestSender& sender, const SignRequest& request, std::uint8_t* reply,
                       std::uint8_t& status);

}  // namespace kestro
