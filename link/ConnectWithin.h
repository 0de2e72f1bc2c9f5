#pragma once
// A connect that gives up at a deadline, shared by the TCP and the Bluetooth openers, so that a
// sign that is switched off or out of range cannot hang the tool.

#include <sys/socket.h>

#include <string>

#include "link/WaitClock.h"

namespace kestro {

// Connects fd to the address before deadline passes; 0, or the errno it failed with
// (ETIMEDOUT when time ran out). fd is back in its own blocking mode afterwards.
int ConnectWithin(int fd, const sockaddr* to, socklen_t size, const Deadline& deadline);

// The diagnostic line on standard output when socket() itself fails.
void PrintSocketCallFailed(int error);

// What a user reads for that errno: "timed out" for ETIMEDOUT, else the system's text.
std::string ConnectErrorText(int error);

}  // namespace kestro
