#pragma once
// A pseudo-terminal pair for serial tests. The code under test opens SlavePath() as its serial
// port (e.g. SerialPort::Open); the test's peer plays the other end of the line on MasterFd().
// Both ends are raw (no echo, no CR/LF or XON/XOFF handling), so binary frames pass unchanged.
// The pair holds a slave descriptor of its own, so the master sees no hang-up while the port
// under test is closed and opened again. Use FdIo.h to read and write the master.

#include <string>

namespace kestro::test {

class PtyPair {
 public:
  PtyPair();  // records a test failure and leaves Ok() false when no pair can be made
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  bool Ok() const { return master_ >= 0; }
  int MasterFd() const { return master_; }
  const std::string& SlavePath() const { return slavePath_; }

  // The far end goes away: the port under test then sees a hang-up.
  void CloseMaster();

 private:
  int master_ = -1;
  int slaveHold_ = -1;
  std::string slavePath_;
};

}  // namespace kestro::test
