#pragma once
// Winsock 2 is started once per process, by the first call that needs a socket.

#include <winsock2.h>

namespace kestro {

// False when Winsock cannot start (its error code from WSAGetLastError then).
bool StartWinsock();

}  // namespace kestro
