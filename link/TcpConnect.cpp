#include "link/TcpConnect.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "link/Socket.h"
#include "link/WaitClock.h"

namespace kestro {
namespace {

void SetReason(std::string* reason, const std::string& text) {
  if (reason) *reason = text;
}

// Waits for a non-blocking connect to finish; 0 or the errno it failed with.
int FinishConnect(int fd, std::chrono::milliseconds limit) {
  const Deadline deadline(limit);
  pollfd p{fd, POLLOUT, 0};
  for (;;) {
    const timespec left = deadline.Left();
    const int r = ::ppoll(&p, 1, &left, nullptr);
    if (r > 0) break;
    if (r == 0) return ETIMEDOUT;
    if (errno != EINTR) return errno;
  }
  int error = 0;
  socklen_t size = sizeof error;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
  return error;
}

}  // namespace

SocketHandle ConnectTcp(const Ipv4Address& address, std::uint16_t port, std::string* reason,
                        std::chrono::milliseconds limit) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    const int error = errno;
    std::printf("=CRITICAL= | socket() call failed. WSAGetLastError = [%d]\n", error);
    std::fflush(stdout);
    SetReason(reason, std::strerror(error));
    return kInvalidSocket;
  }
  OwnedSocket socket(fd);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  std::memcpy(&to.sin_addr.s_addr, address.data(), address.size());

  // Non-blocking only while connecting, so that a sign that does not answer costs at most limit.
  const int flags = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  int error = 0;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
    error = errno == EINPROGRESS || errno == EINTR ? FinishConnect(fd, limit) : errno;
  }
  if (error != 0) {
    SetReason(reason, error == ETIMEDOUT ? "timed out" : std::strerror(error));
    return kInvalidSocket;
  }
  ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  SocketSend(fd, kTcpGreeting.data(), kTcpGreeting.size());
  return socket.Release();
}

std::string FormatIpv4(const Ipv4Address& address) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", address[0], address[1], address[2], address[3]);
  return text;
}

bool ParseIpv4(const std::string& text, Ipv4Address& address) {
  in_addr parsed{};
  if (::inet_pton(AF_INET, text.c_str(), &parsed) != 1) return false;
  std::memcpy(address.data(), &parsed.s_addr, address.size());
  return true;
}

}  // namespace kestro
