#pragma once
// A link failure as the API answers it, 502:
//   {"error": {"code": "0X42", "text": "Error 0X42", "meaning": "no complete reply arrived",
//              "advice": "Nothing answered on ...: check ..." | null}}
// with "status": 5 when the sign refused. The advice is given when nothing at all answered
// during the request (link/SilentSignAdvice.h).

#include <cstdint>
#include <optional>

#include "link/LinkResult.h"
#include "serve/Api.h"
#include "serve/SignLink.h"

namespace kestro::serve {

nlohmann::ordered_json LinkErrorJson(LinkResult result, std::optional<std::uint8_t> status,
                                     const LinkClaim& claim);

ApiResponse LinkFailureAnswer(LinkResult result, std::optional<std::uint8_t> status,
                              const LinkClaim& claim);

}  // namespace kestro::serve
