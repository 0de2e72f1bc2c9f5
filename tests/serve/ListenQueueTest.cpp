// The listening socket takes a burst of connections at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "serve/HttpServer.h"
#include "serve/ServeState.h"

namespace kestro::serve {
namespace {

// Nothing accepts (the server is bound, not running): every connection waits in the listening
// socket's queue. A queue of 5 would take six and leave the rest retrying for good.
TEST(HttpServerTest, ABurstOfConnectionsAllGetInWhileNoneIsTakenYet) {
  ServeState state;
  HttpServer server(state, "0123456789abcdef0123456789abcdef");
  std::string error;
  const auto port = server.Bind("127.0.0.1", 0, error);
  ASSERT_TRUE(port) << error;
  constexpr int kClients = 64;
  std::vector<int> sockets;
  for (int i = 0; i < kClients; ++i) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(fd, 0);
    sockets.push_back(fd);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(*port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  }
  int connected = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::vector<bool> done(kClients, false);
  while (connected < kClients && std::chrono::steady_clock::now() < deadline) {
    std::vector<pollfd> waiting;
    for (int i = 0; i < kClients; ++i) {
      if (!done[i]) waiting.push_back({sockets[i], POLLOUT, 0});
    }
    poll(waiting.data(), waiting.size(), 100);
    for (const pollfd& entry : waiting) {
      int failure = 0;
      socklen_t size = sizeof failure;
      if ((entry.revents & POLLOUT) == 0) continue;
      getsockopt(entry.fd, SOL_SOCKET, SO_ERROR, &failure, &size);
      EXPECT_EQ(failure, 0);
      for (int i = 0; i < kClients; ++i) {
        if (sockets[i] == entry.fd) done[i] = true;
      }
      ++connected;
    }
  }
  EXPECT_EQ(connected, kClients);
  for (const int fd : sockets) close(fd);
}

}  // namespace
}  // namespace kestro::serve
