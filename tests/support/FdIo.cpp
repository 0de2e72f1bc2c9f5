/*
 * Moves bytes over a descriptor that may be a socket or a terminal, blocking or not. The reads
 * poll first and gather what arrives in chunks; the writer tries at once and polls when the buffer
 * is full. Interrupted calls are repeated, and a read that meets an end or error returns what it
 * has so far.
 */
#include "tests/support/FdIo.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace kestro::test {

Bytes ReadUpTo(int fd, std::size_t count, std::chrono::milliseconds limit) {
  using Clock = std::chrono::steady_clock;
  // One deadline covers the whole call, so a peer that trickles bytes cannot stretch the wait.
  const auto end = Clock::now() + limit;
  Bytes out;
  std::uint8_t chunk[1024];
  while (out.size() < count) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    // The cast cut off the fraction, so one is added: with 1.9 ms left, poll gets 2 and does not
    // wake early.
    const int r = ::poll(&p, 1, static_cast<int>(left.count()) + 1);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    const std::size_t want = std::min(sizeof chunk, count - out.size());
    const ssize_t got = ::read(fd, chunk, want);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) break;
    out.insert(out.end(), chunk, chunk + got);
  }
  return out;
}

Bytes ReadAvailable(int fd) {
  Bytes out;
  std::uint8_t chunk[1024];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) break;
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got <= 0) break;
    out.insert(out.end(), chunk, chunk + got);
  }
  return out;
}

bool WriteAll(int fd, const Bytes& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t r = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    // A pty is no socket: send() refuses it with ENOTSOCK, and write() takes the same stretch.
    if (r < 0 && errno == ENOTSOCK) r = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, static_cast<int>(kPeerWait.count()));
      continue;
    }
    if (r <= 0) return false;
    done += static_cast<std::size_t>(r);
  }
  return true;
}

bool WriteHex(int fd, const char* hex) {
  Bytes bytes;
  return ParseHex(hex, bytes) && WriteAll(fd, bytes);
}

}  // namespace kestro::test
