#pragma once
// One request to the sign: the payload a command builder made and the reply length the
// sign answers it with.

#include <cstdint>

#include "link/Bytes.h"
#include "link/LinkResult.h"

namespace kestro {

struct SignRequest {
  Bytes payload;
  std::int32_t replyLength = 3;  // a setting is answered by its status alone
};

// Whoever carries requests to the sign: the settings sheet (on its worker), the command-line
// tool (straight on a link). reply must hold replyLength bytes.
class RequestSender {
 public:
  virtual ~RequestSender() = default;
  virtual LinkResult Send(const SignRequest& request, std::uint8_t* reply) = 0;
};

}  // namespace kestro
