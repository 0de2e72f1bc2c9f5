#pragma once
// What every kestro command prints when something goes wrong, in one form for all of them.

#include <optional>

#include "cli/Connection.h"
#include "link/LinkResult.h"

namespace kestro::cli {

// "Error 0X42" and, on the next line, what the code means; on standard error.
void PrintLinkFailure(LinkResult result);

// OpenConnection, and on failure one "kestro: ..." line on standard error.
std::optional<OpenLink> OpenConnectionOrSay(const ConnectionOptions& options);

}  // namespace kestro::cli
