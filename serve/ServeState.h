#pragma once
// What the routes share: the server's settings, its one link, its operations.

#include <filesystem>
#include <string>

#include "serve/Operations.h"
#include "serve/SignLink.h"

namespace kestro::serve {

struct ServeState {
  std::filesystem::path dataFolder;  // every folder a request names lives under it
  SignLink link;
  Operations operations;
};

}  // namespace kestro::serve
