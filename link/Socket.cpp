/*
 * Wraps the POSIX socket calls so that callers see a count, a bool or a Readiness instead of errno
 * handling. The send, wait and receive loops repeat a call that a signal interrupted, and both
 * waits take the remaining time from one Deadline, so a repeat adds no time. The functions share
 * no state: the handle is passed in and stays the caller's until CloseSocket.
 */
#include "link/Socket.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "link/WaitClock.h"

namespace kestro {

void PrepareSockets() {
  ::signal(SIGPIPE, SIG_IGN);
}

long SocketSend(SocketHandle socket, const std::uint8_t* bytes, std::size_t length) {
  std::size_t sent = 0;
  while (sent < length) {
    const ssize_t r = ::send(socket, bytes + sent, length - sent, MSG_NOSIGNAL);
    if (r < 0) {
      if (errno == EINTR) continue;
      // Bytes that earlier rounds sent are not reported: if 6 of 10 went out and the next call
      // fails, the result is still -1.
      return -1;
    }
    sent += static_cast<std::size_t>(r);
  }
  return static_cast<long>(sent);
}

bool SocketSetNoDelay(SocketHandle socket) {
  const int on = 1;
  return ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0;
}

bool SocketNoDelay(SocketHandle socket) {
  int on = 0;
  socklen_t size = sizeof on;
  return ::getsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, &size) == 0 && on != 0;
}

Readiness SocketAwaitReadable(SocketHandle socket, const Deadline& until) {
  if (socket == kInvalidSocket) return Readiness::kFailed;
  pollfd p{socket, POLLIN, 0};
  for (;;) {
    const timespec left = until.Left();
    const int r = ::ppoll(&p, 1, &left, nullptr);
    // ppoll() also reports hang-ups and errors, though only POLLIN was asked for. Both count as
    // readable, so that the next receive returns the outcome; only a descriptor that is not open
    // (POLLNVAL) fails here.
    if (r > 0) return (p.revents & POLLNVAL) ? Readiness::kFailed : Readiness::kReadable;
    if (r == 0) return Readiness::kTimedOut;
    if (errno != EINTR) return Readiness::kFailed;
    if (until.Passed()) return Readiness::kTimedOut;
  }
}

bool SocketWaitReadable(SocketHandle socket, std::chrono::milliseconds limit) {
  if (socket == kInvalidSocket) return false;
  const Deadline deadline(limit);
  pollfd p{socket, POLLIN, 0};
  for (;;) {
    const timespec left = deadline.Left();
    const int r = ::ppoll(&p, 1, &left, nullptr);
    if (r > 0) return (p.revents & POLLNVAL) == 0;
    if (r == 0) return false;
    if (errno != EINTR) return false;
    if (deadline.Passed()) return false;
  }
}

long SocketReceive(SocketHandle socket, std::uint8_t* bytes, std::size_t length) {
  for (;;) {
    const ssize_t r = ::recv(socket, bytes, length, 0);
    if (r >= 0 || errno != EINTR) return static_cast<long>(r);
  }
}

long SocketReceiveNow(SocketHandle socket, std::uint8_t* bytes, std::size_t length) {
  for (;;) {
    const ssize_t r = ::recv(socket, bytes, length, MSG_DONTWAIT);
    if (r >= 0) return static_cast<long>(r);
    if (errno == EINTR) continue;
    return (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -1;
  }
}

void SocketDiscardInput(SocketHandle socket) {
  std::uint8_t sink[512];
  // An error ends the loop just as an empty queue does, and neither is reported. With 1200 bytes
  // waiting, the reads typically give 512, 512 and 176, then 0.
  while (SocketReceiveNow(socket, sink, sizeof sink) > 0) {
  }
}

bool SocketShutdown(SocketHandle socket) {
  return ::shutdown(socket, SHUT_RDWR) == 0;
}

bool CloseSocket(SocketHandle socket) {
  return ::close(socket) == 0;
}

}  // namespace kestro
