#include "cli/LinkFailure.h"

#include <iostream>
#include <string>

namespace kestro::cli {

std::string LinkFailureText(LinkResult result, std::optional<std::uint8_t> status) {
  return LinkErrorText(result) + ": " + LinkFailureMeaning(result, status);
}

void PrintLinkFailure(LinkResult result, std::optional<std::uint8_t> status) {
  std::cerr << "kestro: " << LinkFailureText(result, status) << "\n";
}

}  // namespace kestro::cli
