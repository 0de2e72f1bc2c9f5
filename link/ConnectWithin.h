#pragma once
// A connect that gives up at a deadline, shared by the TCP and the Bluetooth openers, so that a
// sign that is switched off or out of range cannot hang the tool.

#include <cstddef>
#include <cstdio>
#include <string>

#include "link/CMyConnect.h"
#include "link/WaitClock.h"

struct sockaddr;

namespace kestro {

// Connects the socket to the address (size bytes) before deadline passes; 0, or the system's
// error number it failed with (ETIMEDOUT, on Windows WSAETIMEDOUT, when time ran out). The
// socket is back in its own blocking mode afterwards.
int ConnectWithin(SocketHandle socket, const sockaddr* to, std::size_t size,
                  const Deadline& deadline);

// The diagnostic line when socket() itself fails: on standard output, as the desktop tool
// always wrote it, unless a program sends its diagnostics elsewhere.
void PrintSocketCallFailed(int error);
// The same for a socket that would not close (Disconnect).
void PrintCloseSocketFailed(unsigned socket, int error);

// Where the diagnostic lines go from now on, for the whole program: the command-line tool keeps
// its standard output for what a script reads (--json) and sends them to standard error.
void SendDiagnosticsTo(std::FILE* stream);

// What a user reads for that error number: "timed out" when time ran out, else the system's text.
std::string ConnectErrorText(int error);

// Stores why an open failed where the caller asked for it (reason may be null).
inline void SetReason(std::string* reason, const std::string& text) {
  if (reason) *reason = text;
}

}  // namespace kestro
