#pragma once
// Runs the built `kestro serve` for an end-to-end test: on a free loopback port, with a data
// folder of its own; reads the address and token it prints, gives an HTTP client on it, and
// stops it with Ctrl-C's signal (SIGINT), as a user does.

#include <httplib.h>
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace kestro::test {

inline constexpr std::chrono::milliseconds kServeStartLimit{10000};
inline constexpr std::chrono::milliseconds kServeStopLimit{10000};

class ServeProcess {
 public:
  explicit ServeProcess(std::vector<std::string> extraArgs = {});
  ~ServeProcess();
  ServeProcess(const ServeProcess&) = delete;
  ServeProcess& operator=(const ServeProcess&) = delete;

  // Starts it and reads its first line; false with Error() set otherwise.
  bool Start();
  // The signal, then waits (SIGKILL after kServeStopLimit); the exit code, -1 when killed.
  int Stop(int signal = SIGINT);

  const std::string& Error() const { return error_; }
  std::uint16_t Port() const { return port_; }
  const std::string& Token() const { return token_; }
  const std::string& FirstLine() const { return firstLine_; }
  std::string DataDir() const { return root_.Path().string() + "/data"; }
  std::string ErrText() const;  // what it wrote on standard error

  // A client on its address with the token as a bearer, read time-out 30 s.
  std::unique_ptr<httplib::Client> Client(bool withToken = true) const;

 private:
  std::vector<std::string> extraArgs_;
  TempFolder root_{"kestro-serve-test"};
  pid_t pid_ = -1;
  int stdout_ = -1;
  std::uint16_t port_ = 0;
  std::string token_;
  std::string firstLine_;
  std::string error_;
};

}  // namespace kestro::test
