#pragma once
// kestro raw HEX... --expect N: sends one CommandPayload given as hex bytes and prints the n
// reply bytes in hex. For probing a sign by hand.

#include "cli/Command.h"
#include "cli/Connection.h"

namespace kestro::cli {

Command AddRawCommand(CLI::App& app, const ConnectionOptions& connection);

}  // namespace kestro::cli
