#include "link/Socket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <mutex>

#include "link/WaitClock.h"
#include "link/windows/WinText.h"
#include "link/windows/Winsock.h"

namespace kestro {
namespace {

SOCKET ToSocket(SocketHandle socket) {
  return IntToHandle<SOCKET>(socket);
}

// WSAPoll takes whole milliseconds: round up, so a wait never ends before its deadline.
int PollMs(Deadline::Clock::duration left) {
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return static_cast<int>(std::min<long long>(ms, 0x7FFFFFFF));
}

// One readiness wait; 1 readable, 0 timed out, -1 failed (an invalid socket too).
int PollReadable(SocketHandle socket, const Deadline& until) {
  WSAPOLLFD p{ToSocket(socket), POLLRDNORM, 0};
  const int r = ::WSAPoll(&p, 1, PollMs(until.Remaining()));
  if (r > 0) return (p.revents & POLLNVAL) ? -1 : 1;
  return r == 0 ? 0 : -1;
}

}  // namespace

bool StartWinsock() {
  static std::once_flag once;
  static int result = 0;
  std::call_once(once, [] {
    WSADATA data{};
    result = ::WSAStartup(MAKEWORD(2, 2), &data);
  });
  if (result != 0) ::WSASetLastError(result);
  return result == 0;
}

// Windows has no SIGPIPE (a send to a closed peer fails with an error); Winsock starts here.
void PrepareSockets() {
  StartWinsock();
}

long SocketSend(SocketHandle socket, const std::uint8_t* bytes, std::size_t length) {
  std::size_t sent = 0;
  while (sent < length) {
    const int chunk = static_cast<int>(std::min<std::size_t>(length - sent, 1 << 30));
    const int r = ::send(ToSocket(socket), reinterpret_cast<const char*>(bytes + sent), chunk, 0);
    if (r == SOCKET_ERROR) return -1;
    sent += static_cast<std::size_t>(r);
  }
  return static_cast<long>(sent);
}

bool SocketSetNoDelay(SocketHandle socket) {
  const BOOL on = TRUE;
  return ::setsockopt(ToSocket(socket), IPPROTO_TCP, TCP_NODELAY,
                      reinterpret_cast<const char*>(&on), sizeof on) == 0;
}

bool SocketNoDelay(SocketHandle socket) {
  BOOL on = FALSE;
  int size = sizeof on;
  return ::getsockopt(ToSocket(socket), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<char*>(&on),
                      &size) == 0 &&
         on != FALSE;
}

Readiness SocketAwaitReadable(SocketHandle socket, const Deadline& until) {
  if (socket == kInvalidSocket) return Readiness::kFailed;
  for (;;) {
    const int r = PollReadable(socket, until);
    if (r > 0) return Readiness::kReadable;
    if (r < 0) return Readiness::kFailed;
    // WSAPoll's millisecond may end a little early on a coarse clock: wait out the rest.
    if (until.Passed()) return Readiness::kTimedOut;
  }
}

bool SocketWaitReadable(SocketHandle socket, std::chrono::milliseconds limit) {
  return SocketAwaitReadable(socket, Deadline(limit)) == Readiness::kReadable;
}

long SocketReceive(SocketHandle socket, std::uint8_t* bytes, std::size_t length) {
  const int size = static_cast<int>(std::min<std::size_t>(length, 1 << 30));
  const int r = ::recv(ToSocket(socket), reinterpret_cast<char*>(bytes), size, 0);
  return r == SOCKET_ERROR ? -1 : r;
}

long SocketReceiveNow(SocketHandle socket, std::uint8_t* bytes, std::size_t length) {
  // Winsock has no per-call MSG_DONTWAIT: ask whether anything is there first.
  if (PollReadable(socket, Deadline(Deadline::Clock::duration::zero())) <= 0) {
    return socket == kInvalidSocket ? -1 : 0;
  }
  const long r = SocketReceive(socket, bytes, length);
  return r < 0 ? -1 : r;
}

void SocketDiscardInput(SocketHandle socket) {
  std::uint8_t sink[512];
  while (SocketReceiveNow(socket, sink, sizeof sink) > 0) {
  }
}

bool SocketShutdown(SocketHandle socket) {
  return ::shutdown(ToSocket(socket), SD_BOTH) == 0;
}

bool CloseSocket(SocketHandle socket) {
  return ::closesocket(ToSocket(socket)) == 0;
}

}  // namespace kestro
