/*
 * Connects a Winsock socket within a deadline by starting a non-blocking connect and waiting in
 * select() for its outcome. The result is 0 or a Winsock error number, which ConnectErrorText puts
 * into words. The switch back to blocking mode is made after success and failure alike, and the
 * socket is left open for its owner to close.
 */
#include "link/ConnectWithin.h"

#include <winsock2.h>

#include <algorithm>
#include <cstdio>

#include "link/windows/WinText.h"

namespace kestro {
namespace {

// Waits for a non-blocking connect to finish; 0 or the Winsock error it failed with.
int FinishConnect(SOCKET s, const Deadline& deadline) {
  for (;;) {
    // Rebuilt each round, because select() overwrites the sets it is given.
    fd_set written;
    fd_set failed;
    FD_ZERO(&written);
    FD_ZERO(&failed);
    FD_SET(s, &written);
    FD_SET(s, &failed);
    // Rounded up, so 0.4 ms left waits 1 ms; rounding down would give zero and spin until the
    // deadline. 1500 ms becomes 1 s and 500000 µs.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(deadline.Remaining()).count();
    timeval left{static_cast<long>(ms / 1000), static_cast<long>((ms % 1000) * 1000)};
    const int r = ::select(0, nullptr, &written, &failed, &left);
    if (r == SOCKET_ERROR) return ::WSAGetLastError();
    if (r == 0) {
      if (deadline.Passed()) return WSAETIMEDOUT;
      continue;
    }
    if (FD_ISSET(s, &written)) return 0;
    int error = 0;
    int size = sizeof error;
    if (::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) != 0) {
      return ::WSAGetLastError();
    }
    // The socket was reported as failed, so a pending error of 0 must not be returned, as it would
    // read as connected.
    return error != 0 ? error : WSAECONNREFUSED;
  }
}

}  // namespace

int ConnectWithin(SocketHandle socket, const sockaddr* to, std::size_t size,
                  const Deadline& deadline) {
  const SOCKET s = IntToHandle<SOCKET>(socket);
  // Non-blocking only while connecting.
  u_long on = 1;
  ::ioctlsocket(s, FIONBIO, &on);
  int error = 0;
  if (::connect(s, to, static_cast<int>(size)) != 0) {
    error = ::WSAGetLastError();
    if (error == WSAEWOULDBLOCK) error = FinishConnect(s, deadline);
  }
  u_long off = 0;
  ::ioctlsocket(s, FIONBIO, &off);
  return error;
}

std::string ConnectErrorText(int error) {
  return error == WSAETIMEDOUT ? "timed out" : SystemErrorText(static_cast<unsigned long>(error));
}

}  // namespace kestro
