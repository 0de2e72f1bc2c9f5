#pragma once
// The listening socket's options: its port is this server's alone. On Linux SO_REUSEADDR (a
// restart binds while the last run's connections linger; no SO_REUSEPORT, which would let another
// process listen beside it); on Windows (windows/ListenSocket.cpp) SO_EXCLUSIVEADDRUSE, since
// Windows' SO_REUSEADDR would let another program take the port over.

#include <cstdint>

namespace kestro::serve {

// socket: the platform's socket (a descriptor; a SOCKET on Windows) as an integer.
void SetListenSocketOptions(std::uintptr_t socket);

// After the bind: the queue of connections not yet taken as long as the system allows. The
// library listens with a queue of 5, and a sixth client connecting at once (a browser opens six,
// a depot's pages more) has its connect dropped and tried again by its system a second later,
// then three. On Linux listen() again sets it; the Windows build's header takes the length from
// CPPHTTPLIB_LISTEN_BACKLOG (cmake/Httplib.cmake), so its twin does nothing here.
void WidenListenQueue(std::uintptr_t socket);

}  // namespace kestro::serve
