/*
 * Sends one request and reads the status byte only after the link succeeded, as a failed send may
 * leave no answer there.
 */
#include "sign/SendSetting.h"

#include "link/ReplyFrame.h"

namespace kestro {

LinkResult SendSetting(RequestSender& sender, const SignRequest& request, std::uint8_t* reply,
                       std::uint8_t& status) {
  // Cleared first, so a link failure leaves no earlier status behind.
  status = 0;
  const LinkResult result = sender.Send(request, reply);
  if (result != kLinkOk) return result;
  status = ReplyStatus(reply);
  return status == 0 ? kLinkOk : kLinkNotAccepted;
}

}  // namespace kestro
