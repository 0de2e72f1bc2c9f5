// The Windows serial port on a COM port that wine maps to a pseudo-terminal (with-com-port.py
// names it in KESTRO_TEST_COM and echoes every byte back): the settings read back from the
// port, the read time-outs, and bytes both ways.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "link/SerialPort.h"
#include "link/windows/WinText.h"

namespace kestro {
namespace {

// An unset variable becomes an empty string, which SetUp turns into a failure with a hint.
std::string ComPort() {
  const char* name = std::getenv("KESTRO_TEST_COM");
  return name == nullptr ? std::string() : name;
}

class WindowsSerial : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can use port_ without
  // checking it.
  void SetUp() override {
    ASSERT_FALSE(ComPort().empty()) << "run through with-com-port.py";
    std::string reason;
    port_ = SerialPort::Open(ComPort(), &reason);
    ASSERT_TRUE(port_) << reason;
  }
  // Fd() carries the Windows handle as an integer; port_ still owns it, so callers must not close
  // it.
  HANDLE Handle() const { return IntToHandle<HANDLE>(port_->Fd()); }

  std::unique_ptr<SerialPort> port_;
};

TEST_F(WindowsSerial, TheLineSettingsReadBack) {
  DCB dcb{};
  // GetCommState expects the structure's size to be filled in beforehand.
  dcb.DCBlength = sizeof dcb;
  ASSERT_TRUE(::GetCommState(Handle(), &dcb));
  EXPECT_EQ(dcb.BaudRate, 57600u);
  EXPECT_EQ(dcb.ByteSize, 8);
  EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
  EXPECT_EQ(dcb.Parity, port_->HasParity() ? EVENPARITY : NOPARITY);
  EXPECT_FALSE(dcb.fOutX);
  EXPECT_FALSE(dcb.fInX);
  EXPECT_FALSE(dcb.fOutxCtsFlow);

  COMMTIMEOUTS timeouts{};
  ASSERT_TRUE(::GetCommTimeouts(Handle(), &timeouts));
  // Times are in milliseconds. A read of 16 bytes may take 16 x 1 + 50 = 66 in total, but ends
  // sooner once bytes have begun and a gap exceeds 3. A write of 4 bytes gets 4 x 2 + 100 = 108.
  EXPECT_EQ(timeouts.ReadIntervalTimeout, 3u);
  EXPECT_EQ(timeouts.ReadTotalTimeoutMultiplier, 1u);
  EXPECT_EQ(timeouts.ReadTotalTimeoutConstant, 50u);
  EXPECT_EQ(timeouts.WriteTotalTimeoutMultiplier, 2u);
  EXPECT_EQ(timeouts.WriteTotalTimeoutConstant, 100u);
}

TEST_F(WindowsSerial, ASilentLineReadsNothingAndBytesGoBothWays) {
  std::uint8_t got[16] = {};
  EXPECT_EQ(port_->Read(got, sizeof got), 0);
  const std::uint8_t request[] = {'R', 'F', 0x00, 0xFF};
  ASSERT_EQ(port_->Write(request, sizeof request), static_cast<long>(sizeof request));
  long total = 0;
  // The echo may come in pieces, say 1 byte and then 3, so each read asks only for what is still
  // due. A silent read adds 0 and uses up one of the 20 attempts.
  for (int attempt = 0; attempt < 20 && total < 4; ++attempt) {
    const long r = port_->Read(got + total, sizeof request - static_cast<std::size_t>(total));
    ASSERT_GE(r, 0);
    total += r;
  }
  ASSERT_EQ(total, 4);
  EXPECT_EQ(std::memcmp(got, request, sizeof request), 0);
  EXPECT_FALSE(port_->HungUp());
}

TEST_F(WindowsSerial, DiscardInputDropsWhatArrived) {
  const std::uint8_t late[] = {'o', 'l', 'd'};
  ASSERT_EQ(port_->Write(late, sizeof late), 3);
  ::Sleep(200);  // the echo arrives
  // The echo of "old" is waiting by now, so the empty read below shows that it was dropped.
  port_->DiscardInput();
  std::uint8_t got[8] = {};
  EXPECT_EQ(port_->Read(got, sizeof got), 0);
}

}  // namespace
}  // namespace kestro
