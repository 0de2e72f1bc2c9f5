/*
 * Builds the JSON object for a link failure; ordered_json keeps the keys in insertion order.
 */
#include "link/LinkFailureJson.h"

namespace kestro {

nlohmann::ordered_json LinkFailureJson(LinkResult result, std::optional<std::uint8_t> status) {
  nlohmann::ordered_json json = {
      {"code", result}, {"text", LinkErrorText(result)}, {"meaning", LinkResultMeaning(result)}};
  if (status) json["status"] = *status;
  return json;
}

}  // namespace kestro
