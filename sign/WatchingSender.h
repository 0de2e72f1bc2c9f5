#pragma once
// A RequestSender that notes whether the sign answered anything at all, so that a silent sign
// gets the advice of what to check (link/SilentSignAdvice.h) once, after the failure itself.

#include "sign/SignRequest.h"

namespace kestro {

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

}  // namespace kestro
