#pragma once
// Loopback TCP for tests: a listener on 127.0.0.1 at a port the system picks (never a fixed
// one), and a thread that plays the far end and is always joined.
//
//   LoopbackListener listener;
//   PeerThread sign([&] {
//     OwnedSocket peer(listener.Accept());
//     ReadUpTo(peer.Get(), 6);            // the greeting
//     ...
//   });
//   SocketHandle s = ConnectTcp({127, 0, 0, 1}, listener.Port());

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

namespace kestro::test {

class LoopbackListener {
 public:
  LoopbackListener();  // records a test failure and leaves Ok() false when it cannot listen
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  bool Ok() const { return fd_ >= 0; }
  std::uint16_t Port() const { return port_; }
  // Waits up to limit for one connection: the accepted socket (the caller closes it), or -1.
  int Accept(std::chrono::milliseconds limit = std::chrono::milliseconds(10000));
  // Stops listening: a later connect to Port() is refused.
  void Close();

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

// Runs body on its own thread; the destructor (or Join) waits for it. The body must bound its
// own waits (FdIo.h does), so a failing test cannot hang in the join.
class PeerThread {
 public:
  explicit PeerThread(std::function<void()> body) : thread_(std::move(body)) {}
  ~PeerThread() { Join(); }
  PeerThread(const PeerThread&) = delete;
  PeerThread& operator=(const PeerThread&) = delete;
  void Join() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};

}  // namespace kestro::test
