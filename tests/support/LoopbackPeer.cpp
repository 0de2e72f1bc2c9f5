/*
 * Listens on loopback and hands out accepted connections; fd_ is set only after every setup call
 * has succeeded, and a negative value makes Accept() return at once.
 */
#include "tests/support/LoopbackPeer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace kestro::test {

LoopbackListener::LoopbackListener() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets bind() choose a free port; getsockname() then overwrites at with the real one for
  // port_.
  at.sin_port = 0;
  socklen_t size = sizeof at;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
      ::listen(fd, 4) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
    ADD_FAILURE() << "cannot listen on loopback";
    if (fd >= 0) ::close(fd);
    return;
  }
  fd_ = fd;
  port_ = ntohs(at.sin_port);
}

LoopbackListener::~LoopbackListener() {
  Close();
}

void LoopbackListener::Close() {
  if (fd_ >= 0) ::close(fd_);
  // Keeps the destructor from closing the descriptor again after an explicit Close(), when its
  // number may belong to another file.
  fd_ = -1;
}

int LoopbackListener::Accept(std::chrono::milliseconds limit) {
  if (fd_ < 0) return -1;
  pollfd p{fd_, POLLIN, 0};
  int r;
  do {
    r = ::poll(&p, 1, static_cast<int>(limit.count()));
  } while (r < 0 && errno == EINTR);
  if (r <= 0) return -1;
  return ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
}

}  // namespace kestro::test
