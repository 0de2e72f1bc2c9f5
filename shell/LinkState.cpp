#include "shell/LinkState.h"

#include "link/CMyRs232.h"
#include "link/CMyWinSocket.h"

namespace kestro {

bool LinkIsOpen(const CMyConnect* link) {
  if (link == nullptr) return false;
  if (const auto* socket = dynamic_cast<const CMyWinSocket*>(link)) {
    return socket->Socket() != kInvalidSocket;
  }
  if (const auto* serial = dynamic_cast<const CMyRs232*>(link)) return serial->HasPort();
  return true;  // another kind of link (a test's) says nothing of its state
}

}  // namespace kestro
