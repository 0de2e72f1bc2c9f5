#pragma once
// What every kestro command prints when something goes wrong, in one form for all of them:
// one "kestro: ..." line on standard error, as for a bad argument.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "link/LinkResult.h"

namespace kestro::cli {

// "kestro: Error 0X42: no complete reply arrived"; when the sign refused, its status value too:
// "kestro: Error 0X48: the sign answered with a nonzero status (status 0x05)".
void PrintLinkFailure(LinkResult result, std::optional<std::uint8_t> status = std::nullopt);

// The same line without "kestro: ", for a fleet's table and JSON Lines.
std::string LinkFailureText(LinkResult result, std::optional<std::uint8_t> status = std::nullopt);

// The same for --json output: {"code": 66, "text": "Error 0X42", "meaning": "..."}, with
// "status": 5 when the sign refused.
nlohmann::ordered_json LinkFailureJson(LinkResult result,
                                       std::optional<std::uint8_t> status = std::nullopt);

}  // namespace kestro::cli
