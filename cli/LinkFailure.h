#pragma once
// What every kestro command prints when something goes wrong, in one form for all of them:
// one "kestro: ..." line on standard error, as for a bad argument.

#include <cstdint>
#include <optional>
#include <string>

#include "link/LinkFailureJson.h"  // the same for --json output
#include "link/LinkResult.h"       // LinkFailureText: the same line without "kestro: "

namespace kestro::cli {

// "kestro: Error 0X42: no complete reply arrived"; when the sign refused, its status value too:
// "kestro: Error 0X48: the sign answered with a nonzero status (status 0x05)".
void PrintLinkFailure(LinkResult result, std::optional<std::uint8_t> status = std::nullopt);

}  // namespace kestro::cli
