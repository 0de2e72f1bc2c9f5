// The termios port on a pseudo-terminal: raw in both directions, the read time-outs, hang-up.
#include <gtest/gtest.h>

#include "link/SerialPort.h"
#include "tests/support/FdIo.h"
#include "tests/support/PtyPair.h"

namespace kestro {
namespace {

TEST(SerialPort, EveryByteValuePassesUnchangedBothWays) {
  test::PtyPair pty;
  ASSERT_TRUE(pty.Ok());
  auto port = SerialPort::Open(pty.SlavePath());
  ASSERT_TRUE(port);
  Bytes all(256);
  // Covers the values a cooked terminal would alter: ICRNL turns 0x0D into 0x0A, and IXON swallows
  // 0x11 and 0x13.
  for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);

  // Nothing drains the master yet, so all 256 bytes must fit in the terminal's kernel buffer.
  ASSERT_EQ(port->Write(all.data(), all.size()), 256);
  EXPECT_EQ(ToHex(test::ReadUpTo(pty.MasterFd(), 256)), ToHex(all)) << "XON/XOFF, CR or echo";

  ASSERT_TRUE(test::WriteAll(pty.MasterFd(), all));
  Bytes got(256);
  std::size_t total = 0;
  // A read may return only part, or 0 on a time-out, so pieces are appended at total; the cap of
  // 100 reads ends the loop if bytes are lost.
  for (int reads = 0; reads < 100 && total < 256; ++reads) {
    const long r = port->Read(got.data() + total, 256 - total);
    ASSERT_GE(r, 0);
    total += static_cast<std::size_t>(r);
  }
  EXPECT_EQ(ToHex(got), ToHex(all));
}

TEST(SerialPort, ReadReturnsWhatArrivedOrNothingAndMinusOneAfterHangUp) {
  test::PtyPair pty;
  ASSERT_TRUE(pty.Ok());
  auto port = SerialPort::Open(pty.SlavePath());
  ASSERT_TRUE(port);
  std::uint8_t buffer[16];
  EXPECT_EQ(port->Read(buffer, 5), 0) << "nothing arrived within the time-out";
  ASSERT_TRUE(test::WriteHex(pty.MasterFd(), "03 00 00"));
  EXPECT_EQ(port->Read(buffer, 5), 3) << "fewer than asked, after the interval";
  // The three bytes were already read, so the next read meets only the hang-up, which must differ
  // from the 0 of a quiet line.
  pty.CloseMaster();
  EXPECT_EQ(port->Read(buffer, 5), -1);
}

TEST(SerialPort, OpenFailsWithAReason) {
  std::string reason;
  EXPECT_FALSE(SerialPort::Open("/dev/kestro-no-such-port", &reason));
  EXPECT_EQ(reason, "No such file or directory");
  // This path exists but is no terminal, so the reason is the port's own text, replacing the
  // earlier system error.
  EXPECT_FALSE(SerialPort::Open("/dev/null", &reason));
  EXPECT_EQ(reason, "not a serial device");
}

}  // namespace
}  // namespace kestro
