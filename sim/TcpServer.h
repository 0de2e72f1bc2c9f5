#pragma once
// The sign on TCP: one client at a time, the next one served when it disconnects.

#include <cstdint>
#include <string>

#include "sim/SignSim.h"

namespace kestro {

struct ListenAddress {
  std::string host = "127.0.0.1";
  std::uint16_t port = 8000;
};

// "HOST:PORT" with an IPv4 host; PORT 0 picks a free port. False with error on a bad text.
bool ParseListenAddress(const std::string& text, ListenAddress& address, std::string& error);

// Binds, prints "listening on HOST:PORT" (the port actually bound) on standard output, and
// serves until a stop is asked for. Returns the process exit code.
int RunTcpServer(const ListenAddress& address, SignSim& sim);

}  // namespace kestro
