/*
 * Two calls on the listening socket's descriptor: address reuse before the bind, the longest queue
 * after it.
 */
#include "serve/ListenSocket.h"

#include <sys/socket.h>

namespace kestro::serve {

void SetListenSocketOptions(std::uintptr_t socket) {
  int yes = 1;
  setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

void WidenListenQueue(std::uintptr_t socket) {
  listen(static_cast<int>(socket), SOMAXCONN);
}

}  // namespace kestro::serve
