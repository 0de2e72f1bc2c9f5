#include "sim/Transport.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

#include "sim/StopSignal.h"

namespace kestro {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kReadChunk = 4096;
// A reply nobody reads (a pseudo-terminal with no program on it) is dropped after this long.
constexpr int kWriteTimeoutMs = 2000;
// With --baud, bytes go out in pieces of about this much line time, so the gap between bytes
// stays far below the 3 ms after which a serial read returns.
constexpr auto kPacingSlice = std::chrono::milliseconds(1);
constexpr double kBitsPerByte = 11.0;  // 8E1: start, 8 data, parity, stop

long WriteSome(int fd, StreamKind kind, const std::uint8_t* bytes, std::size_t length) {
  if (kind == StreamKind::kSocket) return send(fd, bytes, length, MSG_NOSIGNAL);
  return write(fd, bytes, length);
}

// Waits until fd takes bytes; false on a stop, an error or the write time-out.
bool WaitWritable(int fd) {
  pollfd fds[2] = {{fd, POLLOUT, 0}, {StopSignalFd(), POLLIN, 0}};
  for (;;) {
    const int ready = poll(fds, 2, kWriteTimeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || StopRequested()) return false;
    return (fds[0].revents & POLLOUT) != 0;
  }
}

bool WriteAll(int fd, StreamKind kind, const std::uint8_t* bytes, std::size_t length) {
  while (length > 0) {
    const long written = WriteSome(fd, kind, bytes, length);
    if (written > 0) {
      bytes += written;
      length -= static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitWritable(fd)) return false;
    } else {
      return false;
    }
  }
  return true;
}

// Sends the bytes as a serial line at baud would: each piece leaves when the line would have
// finished its last byte, so no byte arrives sooner than on a real line.
bool WritePaced(int fd, StreamKind kind, const std::uint8_t* bytes, std::size_t length, int baud) {
  if (baud <= 0) return WriteAll(fd, kind, bytes, length);
  const auto byteTime = std::chrono::duration<double>(kBitsPerByte / baud);
  const std::size_t piece = std::max<std::size_t>(
      1, static_cast<std::size_t>(std::chrono::duration<double>(kPacingSlice) / byteTime));
  const auto start = Clock::now();
  for (std::size_t sent = 0; sent < length;) {
    const std::size_t now = std::min(piece, length - sent);
    const auto due = start + std::chrono::ceil<Clock::duration>(byteTime * (sent + now));
    if (!WaitUntilUnlessStopped(due)) return false;
    if (!WriteAll(fd, kind, bytes + sent, now)) return false;
    sent += now;
  }
  return true;
}

bool Send(int fd, StreamKind kind, const Delivery& delivery, int baud) {
  if (delivery.delayMs > 0 && !WaitUnlessStopped(static_cast<int>(delivery.delayMs))) {
    return false;
  }
  const std::uint8_t* bytes = delivery.bytes.data();
  const std::size_t first = delivery.splitAt > 0 ? delivery.splitAt : delivery.bytes.size();
  if (!WritePaced(fd, kind, bytes, first, baud)) return false;
  if (first == delivery.bytes.size()) return true;
  if (!WaitUnlessStopped(static_cast<int>(delivery.pauseMs))) return false;
  return WritePaced(fd, kind, bytes + first, delivery.bytes.size() - first, baud);
}

}  // namespace

SignSeconds HostNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

StreamEnd ServeStream(int fd, StreamKind kind, SignSim& sim, int baud) {
  std::uint8_t buffer[kReadChunk];
  pollfd fds[2] = {{fd, POLLIN, 0}, {StopSignalFd(), POLLIN, 0}};
  for (;;) {
    if (StopRequested()) return StreamEnd::kStopped;
    const int ready = poll(fds, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || StopRequested()) return StreamEnd::kStopped;
    if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    const long got = kind == StreamKind::kSocket ? recv(fd, buffer, sizeof buffer, 0)
                                                 : read(fd, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (got <= 0) return StreamEnd::kPeerGone;
    for (const Delivery& delivery :
         sim.Receive(std::span(buffer, static_cast<std::size_t>(got)), HostNow())) {
      if (!Send(fd, kind, delivery, baud)) {
        if (StopRequested()) return StreamEnd::kStopped;
        std::fprintf(stderr, "kestro-sim: a reply could not be sent\n");
      }
    }
  }
}

}  // namespace kestro
