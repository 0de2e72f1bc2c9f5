/*
 * Claims the listening address exclusively, so that no other socket can bind it meanwhile; Windows
 * honours the option only when it is set before bind.
 */
#include "serve/ListenSocket.h"

#include <winsock2.h>

namespace kestro::serve {

void SetListenSocketOptions(std::uintptr_t socket) {
  BOOL yes = TRUE;
  setsockopt(static_cast<SOCKET>(socket), SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
             reinterpret_cast<const char*>(&yes), sizeof yes);
}

void WidenListenQueue(std::uintptr_t) {}

}  // namespace kestro::serve
