#pragma once
// What every kestro command prints when something goes wrong, in one form for all of them:
// one "kestro: ..." line on standard error, as for a bad argument.

#include <cstdint>
#include <optional>
#include <string>

#include "link/LinkFailureJson.h"  // the same for --json output
#include "link/LinkResult.h"

namespace kestro::cli {

// "kestro: Error 0X42: no complete reply arrived"; when the sign refused, its status value too:
// "kestro: Error 0X48: the sign answered with a nonzero status (status 0x05)".
void PrintLinkFailure(LinkResult result, std::optional<std::uint8_t> status = std::nullopt);

// The same line without "kestro: ", for a fleet's table and JSON Lines.
std::string LinkFailureText(LinkResult result, std::optional<std::uint8_t> status = std::nullopt);

}  // namespace kestro::cli
