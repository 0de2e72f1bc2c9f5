/*
 * Builds the error object for a failed link operation and wraps it in a 502 answer. The result
 * gives code, text and meaning; the claim tells whether the sign was silent and describes the link
 * for the advice.
 */
#include "serve/LinkFailure.h"

#include "link/SilentSignAdvice.h"

namespace kestro::serve {

nlohmann::ordered_json LinkErrorJson(LinkResult result, std::optional<std::uint8_t> status,
                                     const LinkClaim& claim) {
  const std::string text = LinkErrorText(result);  // "Error 0X42"
  // Takes what follows the first space; a text without one is used whole, since npos + 1 is 0.
  const std::string code = text.substr(text.find(' ') + 1);
  nlohmann::ordered_json error = {{"code", code},
                                  {"text", text},
                                  {"meaning", LinkFailureMeaning(result, status)},
                                  {"advice", nullptr}};
  if (status) error["status"] = *status;
  if (claim.SignWasSilent()) error["advice"] = SilentSignAdvice(claim.Description());
  return error;
}

ApiResponse LinkFailureAnswer(LinkResult result, std::optional<std::uint8_t> status,
                              const LinkClaim& claim) {
  return JsonAnswer({{"error", LinkErrorJson(result, status, claim)}}, 502);
}

}  // namespace kestro::serve
