/*
 * Makes the socket non-blocking for the connect, waits for the outcome with poll, and puts the old
 * mode back on success and failure alike.
 */
#include "link/ConnectWithin.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kestro {
namespace {

// Waits for a non-blocking connect to finish; 0 or the errno it failed with.
int FinishConnect(int fd, const Deadline& deadline) {
  pollfd p{fd, POLLOUT, 0};
  for (;;) {
    // Taken afresh each round, so a signal does not restart the full wait.
    const timespec left = deadline.Left();
    const int r = ::ppoll(&p, 1, &left, nullptr);
    if (r > 0) break;
    if (r == 0) return ETIMEDOUT;
    if (errno != EINTR) return errno;
  }
  int error = 0;
  socklen_t size = sizeof error;
  // POLLOUT also comes when the connect failed; SO_ERROR tells which.
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
  return error;
}

}  // namespace

int ConnectWithin(SocketHandle fd, const sockaddr* to, std::size_t size, const Deadline& deadline) {
  // Non-blocking only while connecting.
  const int flags = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  int error = 0;
  if (::connect(fd, to, static_cast<socklen_t>(size)) != 0) {
    // errno is saved before the fcntl below can change it. After EINTR the connect goes on by
    // itself, so it is waited for.
    error = errno == EINPROGRESS || errno == EINTR ? FinishConnect(fd, deadline) : errno;
  }
  ::fcntl(fd, F_SETFL, flags);
  return error;
}

std::string ConnectErrorText(int error) {
  return error == ETIMEDOUT ? "timed out" : std::strerror(error);
}

}  // namespace kestro
