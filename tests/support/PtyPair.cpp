/*
 * Creates a pseudo-terminal, puts both ends in raw mode and keeps its own slave descriptor until
 * destruction; master_ is set last, so a setup that fails early leaves it at -1.
 */
#include "tests/support/PtyPair.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace kestro::test {
namespace {

void MakeRaw(int fd) {
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return;
  cfmakeraw(&t);
  // cfmakeraw() clears IXON but not IXOFF or IXANY, and a byte of a binary frame may equal XON or
  // XOFF.
  t.c_iflag &= ~(IXON | IXOFF | IXANY);
  // With both at 0, a read on the slave returns at once even when no byte is waiting.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  ::tcsetattr(fd, TCSANOW, &t);
}

}  // namespace

PtyPair::PtyPair() {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    ADD_FAILURE() << "no pseudo-terminal available";
    if (master >= 0) ::close(master);
    return;
  }
  char name[128];
  if (::ptsname_r(master, name, sizeof name) != 0) {
    ADD_FAILURE() << "ptsname failed";
    ::close(master);
    return;
  }
  slavePath_ = name;
  slaveHold_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (slaveHold_ >= 0) MakeRaw(slaveHold_);
  MakeRaw(master);
  master_ = master;
}

PtyPair::~PtyPair() {
  CloseMaster();
  if (slaveHold_ >= 0) ::close(slaveHold_);
}

void PtyPair::CloseMaster() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

}  // namespace kestro::test
