/*
 * Parses the listening address, then accepts IPv4 clients one after another and hands each
 * connection to ServeStream. Accepting and serving take turns in one loop, so further clients wait
 * in the kernel's queue. A client's descriptor is closed at the end of its loop pass, the
 * listener's when the server returns. The exit code is 0 when a stop was asked for and 1
 * otherwise.
 */
#include "sim/TcpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "sim/StopSignal.h"
#include "sim/Transport.h"

namespace kestro {
namespace {

constexpr int kBacklog = 4;  // clients waiting their turn

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Returns -1 both for a stop and for a failure; the caller tells them apart with StopRequested.
int AcceptNext(int listener) {
  pollfd fds[2] = {{listener, POLLIN, 0}, {StopSignalFd(), POLLIN, 0}};
  while (!StopRequested()) {
    const int ready = poll(fds, 2, -1);
    if (ready < 0 && errno != EINTR) return -1;
    if (ready <= 0 || !(fds[0].revents & POLLIN)) continue;
    const int client = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (client >= 0) return client;
    // A client may give up between poll and accept4. The listener is non-blocking, so that shows
    // up as an error to retry instead of a hang.
    if (errno != EINTR && errno != EAGAIN && errno != ECONNABORTED) return -1;
  }
  return -1;
}

}  // namespace

bool ParseListenAddress(const std::string& text, ListenAddress& address, std::string& error) {
  const std::size_t colon = text.rfind(':');
  in_addr probe{};
  unsigned port = 0;
  const char* first = colon == std::string::npos ? nullptr : text.data() + colon + 1;
  const char* last = text.data() + text.size();
  // from_chars has to reach the end of the text: "80x" stops at the x and is refused, and 70000
  // parses but is above 65535.
  if (!first || first == last || std::from_chars(first, last, port).ptr != last || port > 65535 ||
      inet_pton(AF_INET, text.substr(0, colon).c_str(), &probe) != 1) {
    error = "--listen wants HOST:PORT with an IPv4 host and a port 0-65535, not \"" + text + "\"";
    return false;
  }
  address.host = text.substr(0, colon);
  address.port = static_cast<std::uint16_t>(port);
  return true;
}

int RunTcpServer(const ListenAddress& address, SignSim& sim) {
  Fd listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (listener.get() < 0) {
    std::fprintf(stderr, "kestro-sim: socket: %s\n", std::strerror(errno));
    return 1;
  }
  const int on = 1;
  // Lets a restarted simulator bind while old connections on the port are still in TIME_WAIT.
  setsockopt(listener.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(address.port);
  inet_pton(AF_INET, address.host.c_str(), &local.sin_addr);
  if (bind(listener.get(), reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      listen(listener.get(), kBacklog) != 0) {
    std::fprintf(stderr, "kestro-sim: cannot listen on %s:%u: %s\n", address.host.c_str(),
                 address.port, std::strerror(errno));
    return 1;
  }
  // With port 0 the kernel picks the port at bind, so it has to be read back before it is printed.
  socklen_t size = sizeof local;
  getsockname(listener.get(), reinterpret_cast<sockaddr*>(&local), &size);
  std::printf("listening on %s:%u\n", address.host.c_str(), ntohs(local.sin_port));
  // Through a pipe standard output is fully buffered, and a program waiting for this line would
  // not see it.
  std::fflush(stdout);

  while (!StopRequested()) {
    const int client = AcceptNext(listener.get());
    if (client < 0) break;
    Fd connection(client);
    sim.Connected(true);
    const StreamEnd end = ServeStream(connection.get(), StreamKind::kSocket, sim, 0);
    sim.Disconnected();
    if (end == StreamEnd::kStopped) break;
  }
  return StopRequested() ? 0 : 1;
}

}  // namespace kestro
