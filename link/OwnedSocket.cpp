/*
 * Moves a socket between owners: Release empties the source before Reset closes the target's old
 * handle, leaving one owner to close it.
 */
#include "link/Socket.h"

namespace kestro {

OwnedSocket& OwnedSocket::operator=(OwnedSocket&& other) noexcept {
  if (this != &other) Reset(other.Release());
  return *this;
}

SocketHandle OwnedSocket::Release() {
  const SocketHandle socket = socket_;
  socket_ = kInvalidSocket;
  return socket;
}

void OwnedSocket::Reset(SocketHandle socket) {
  if (socket_ != kInvalidSocket) CloseSocket(socket_);
  socket_ = socket;
}

}  // namespace kestro
