#include "cli/Report.h"

#include <iostream>
#include <string>

namespace kestro::cli {

void PrintLinkFailure(LinkResult result) {
  std::cerr << LinkErrorText(result) << "\n" << LinkResultMeaning(result) << "\n";
}

std::optional<OpenLink> OpenConnectionOrSay(const ConnectionOptions& options) {
  std::string error;
  auto open = OpenConnection(options, error);
  if (!open) std::cerr << "kestro: " << error << "\n";
  return open;
}

}  // namespace kestro::cli
