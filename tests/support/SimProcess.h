#pragma once
// Runs the built kestro-sim for an end-to-end test: on a free loopback port or on a
// pseudo-terminal, with a data folder of its own, the faults asked for and a --log file, and
// stops it (SIGTERM) when the test is done.
//
//   SimProcess sim(SimOptions().Fault("bad-crc@RW").DemoFiles(3));
//   ASSERT_TRUE(sim.Start()) << sim.Error();
//   OwnedSocket socket(ConnectTcp({127, 0, 0, 1}, sim.Port()));      // TCP (the default)
//   ... Transact ...
//   EXPECT_EQ(sim.Received().back().command, "RW");                  // what the tool sent
//
// With SimOptions().Pty() the sign sits behind PtyPath(), a symbolic link to the
// terminal side of its pseudo-terminal pair; open it with SerialPort::Open(sim.PtyPath()).
//
// Start waits for the program's ready line ("listening on 127.0.0.1:PORT" or "pty ready PATH")
// within kSimStartLimit. Everything lives in a temporary folder (data/, sim.log, tty) removed
// by the destructor; a given dataDir is kept. Stop and Start again to restart the same sign
// (its state file persists in the data folder; the log goes on in the same file).
//
// The log is written as things happen and each reply's "tx" line before its bytes leave, so
// once a Transact has returned, Received() and Sent() already hold that exchange.
//
// A test target using it must depend on the program: add_dependencies(<test> kestro-sim).
// KESTRO_SIM in the environment names another executable.

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "link/Bytes.h"
#include "tests/support/TempFolder.h"

namespace kestro::test {

inline constexpr std::chrono::milliseconds kSimStartLimit{10000};
inline constexpr std::chrono::milliseconds kSimStopLimit{5000};

enum class SimTransport { kTcp, kPty };

struct SimOptions {
  SimTransport transport = SimTransport::kTcp;
  std::vector<std::string> faults;  // --fault arguments, e.g. "silent:1", "status:1@FLA"
  int demoFiles = 0;                // --demo-files N
  int baud = 0;                     // --baud on a pseudo-terminal; 0 = full speed
  std::string dataDir;              // empty: data/ in the temporary folder
  std::vector<std::string> extraArgs;

  // Chained setters: SimOptions().Pty().Baud(57600).Fault("silent:1").
  SimOptions& Pty() {
    transport = SimTransport::kPty;
    return *this;
  }
  SimOptions& Fault(std::string fault) {
    faults.push_back(std::move(fault));
    return *this;
  }
  SimOptions& DemoFiles(int count) {
    demoFiles = count;
    return *this;
  }
  SimOptions& Baud(int rate) {
    baud = rate;
    return *this;
  }
  SimOptions& Data(std::string folder) {
    dataDir = std::move(folder);
    return *this;
  }
  SimOptions& Arg(std::string arg) {
    extraArgs.push_back(std::move(arg));
    return *this;
  }
};

// One frame or reply from the log: the command letters and the bytes.
struct SimLogFrame {
  std::string command;  // "RW"; with wire faults applied to a reply "RW+bad-crc"
  Bytes bytes;          // received: magic, payload, CRC; sent: the reply as it went out
  // The payload of a received frame (without magic and CRC).
  Bytes Payload() const;
};

class SimProcess {
 public:
  explicit SimProcess(SimOptions options = {});
  ~SimProcess();
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  // Starts the program and waits until it is ready. False, with Error() saying why, when it
  // cannot start, exits or is not ready in time.
  bool Start();
  // SIGTERM (or the signal given), then waits (SIGKILL after kSimStopLimit). The exit code, -1
  // when it had to be killed or was not running.
  int Stop(int signal = SIGTERM);
  bool Running() const { return pid_ > 0; }

  const std::string& Error() const { return error_; }
  std::uint16_t Port() const { return port_; }
  const std::string& PtyPath() const { return ptyPath_; }
  const std::string& DataDir() const { return dataDir_; }
  const std::string& LogPath() const { return logPath_; }

  std::vector<std::string> LogLines() const;  // without the time each line begins with
  std::vector<SimLogFrame> Received() const;  // "rx" lines: good frames, in order
  std::vector<SimLogFrame> Sent() const;      // "tx" lines: replies, in order
  // Waits until a log line contains text (the log is written as things happen).
  bool WaitForLog(const std::string& text, std::chrono::milliseconds limit) const;

  // The program: $KESTRO_SIM, or kestro-sim in this build tree.
  static std::string Executable();

 private:
  std::vector<SimLogFrame> Frames(const std::string& tag) const;
  bool ReadReadyLine();

  SimOptions options_;
  TempFolder root_{"kestro-sim"};
  std::string dataDir_;
  std::string logPath_;
  std::string ptyPath_;
  std::uint16_t port_ = 0;
  pid_t pid_ = -1;
  int stdout_ = -1;
  std::string error_;
};

}  // namespace kestro::test
