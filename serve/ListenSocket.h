#pragma once
// The listening socket's options: its port is this server's alone. On Linux SO_REUSEADDR (a
// restart binds while the last run's connections linger; no SO_REUSEPORT, which would let another
// process listen beside it); on Windows (windows/ListenSocket.cpp) SO_EXCLUSIVEADDRUSE, since
// Windows' SO_REUSEADDR would let another program take the port over.

#include <cstdint>

namespace kestro::serve {

// socket: the platform's socket (a descriptor; a SOCKET on Windows) as an integer.
void SetListenSocketOptions(std::uintptr_t socket);

}  // namespace kestro::serve
