#pragma once
// The HTTP side of the server: cpp-httplib with the gate (Gate.h) before routing and before any
// body is read, the security headers on every answer, /api/ requests handed to the route table
// (Routes.h), operation events as Server-Sent Events, and the page's files under /ui/. Nothing
// here logs a request: a URL may hold the token.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "serve/Gate.h"
#include "serve/ServeState.h"

namespace httplib {
class Server;
}

namespace kestro::serve {

// At most this many event streams at once: each holds a worker of the pool while it lasts.
inline constexpr int kMaxEventStreams = 8;
// The workers that answer requests. Many: polls of an operation wait for their turn
// (Operation::AwaitPollTurn), each on a worker of its own.
inline constexpr std::size_t kServerWorkers = 128;
// Requests one connection may carry before the server closes it. The library's own 5 made a
// client polling an operation connect anew every fifth poll, a handshake and a worker's hand-over
// each time.
inline constexpr std::size_t kKeepAliveRequests = 1000;

class HttpServer {
 public:
  // state outlives the server. webFolder, when given, serves the page's files from there
  // instead of those compiled in (for working on the page).
  HttpServer(ServeState& state, std::string token,
             std::optional<std::filesystem::path> webFolder = std::nullopt);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds host:port (0: a free port); the port taken, or nothing with error set.
  std::optional<std::uint16_t> Bind(const std::string& host, std::uint16_t port,
                                    std::string& error);

  // Answers requests until Stop; call after Bind, on a thread of its own.
  void Run();

  // True once Run is answering. A Stop before that is lost (the library has no socket to close
  // yet), so whoever stops the server waits for this first.
  bool Running() const;

  // Ends open event streams and stops answering; Run returns.
  void Stop();

  const GateSettings& Gate() const { return gate_; }

 private:
  void Install();

  ServeState& state_;
  GateSettings gate_;
  std::optional<std::filesystem::path> webFolder_;
  std::unique_ptr<httplib::Server> server_;
  std::atomic<int> streams_{0};
  std::uintptr_t listenSocket_ = 0;  // as the library made it, before the bind
};

}  // namespace kestro::serve
