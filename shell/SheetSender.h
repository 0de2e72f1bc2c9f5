#pragma once
// A RequestSender on the sheet's request path (a worker thread, the window repainting), for
// the core's procedures that a page runs.

#include "shell/CMainSheet.h"
#include "sign/SignRequest.h"

namespace kestro {

class SheetSender : public RequestSender {
 public:
  explicit SheetSender(CMainSheet& sheet) : sheet_(sheet) {}
  // kLinkRequestRefused when the sheet sent nothing: it holds no link (and said so once) or
  // another request runs.
  LinkResult Send(const SignRequest& request, std::uint8_t* reply) override {
    return sheet_.SendRequest(request, reply).value_or(kLinkRequestRefused);
  }

 private:
  CMainSheet& sheet_;
};

}  // namespace kestro
