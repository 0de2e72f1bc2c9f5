/*
 * Gives a link result two forms, a line for people and an object for programs, both built from the
 * same text and meaning.
 */
#include "cli/Report.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace kestro::cli {

void PrintLinkFailure(LinkResult result, std::optional<std::uint8_t> status) {
  std::cerr << "kestro: " << LinkErrorText(result) << ": " << LinkResultMeaning(result);
  if (status) {
    char value[8];
    // Two digits at least: 5 becomes "0x05", which with its terminator fits value.
    std::snprintf(value, sizeof value, "0x%02x", static_cast<unsigned>(*status));
    std::cerr << " (status " << value << ")";
  }
  std::cerr << "\n";
}

nlohmann::ordered_json LinkFailureJson(LinkResult result, std::optional<std::uint8_t> status) {
  nlohmann::ordered_json json = {
      {"code", result}, {"text", LinkErrorText(result)}, {"meaning", LinkResultMeaning(result)}};
  // A plain number here, 5 rather than "0x05"; the key is absent without a status.
  if (status) json["status"] = *status;
  return json;
}

}  // namespace kestro::cli
