/*
 * Sends LinkFailureText's wording to standard error as one line, program name first.
 */
#include "cli/LinkFailure.h"

#include <iostream>
#include <string>

namespace kestro::cli {

void PrintLinkFailure(LinkResult result, std::optional<std::uint8_t> status) {
  std::cerr << "kestro: " << LinkFailureText(result, status) << "\n";
}

}  // namespace kestro::cli
