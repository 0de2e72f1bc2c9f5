#pragma once
// A RequestSender straight on a link, for callers that may block (the command-line tool,
// tests, a worker thread).

#include "link/CMyConnect.h"
#include "sign/SignRequest.h"

namespace kestro {

class LinkSender : public RequestSender {
 public:
  explicit LinkSender(CMyConnect& link) : link_(link) {}
  LinkResult Send(const SignRequest& request, std::uint8_t* reply) override {
    return link_.Transact(request.payload.data(), static_cast<std::int32_t>(request.payload.size()),
                          reply, request.replyLength);
  }

 private:
  CMyConnect& link_;
};

}  // namespace kestro
