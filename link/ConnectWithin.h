#pragma once
// A connect that gives up at a deadline, shared by the TCP and the Bluetooth openers, so that a
// sign that is switched off or out of range cannot hang the tool.

#include <sys/socket.h>

#include <cstdio>
#include <string>

#include "link/WaitClock.h"

namespace kestro {

// Connects fd to the address before deadline passes; 0, or the errno it failed with
// (ETIMEDOUT when time ran out). fd is back in its own blocking mode afterwards.
int ConnectWithin(int fd, const sockaddr* to, socklen_t size, const Deadline& deadline);

// The diagnostic line when socket() itself fails: on standard output, as the desktop tool
// always wrote it, unless a program sends its diagnostics elsewhere.
void PrintSocketCallFailed(int error);
// The same for a socket that would not close (Disconnect).
void PrintCloseSocketFailed(unsigned socket, int error);

// Where the diagnostic lines go from now on, for the whole program: the command-line tool keeps
// its standard output for what a script reads (--json) and sends them to standard error.
void SendDiagnosticsTo(std::FILE* stream);

// What a user reads for that errno: "timed out" for ETIMEDOUT, else the system's text.
std::string ConnectErrorText(int error);

}  // namespace kestro
