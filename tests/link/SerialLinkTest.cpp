// The serial link against a real pseudo-terminal; a peer thread plays the sign on the master.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>

#include <chrono>
#include <thread>

#include "link/CMyRs232.h"
#include "link/CommandFrame.h"
#include "link/CommandPayload.h"
#include "link/SerialPort.h"
#include "tests/support/FdIo.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/PtyPair.h"

namespace kestro {
namespace {

using test::PeerThread;
using test::ReadAvailable;
using test::ReadUpTo;
using test::WriteHex;

// Only shapes the reply into two reads; the test passes however the pieces arrive.
constexpr std::chrono::milliseconds kSerialPieceGap{40};

// Waits until the port's input queue holds count bytes (they pass the pty asynchronously).
bool WaitUntilQueued(int fd, std::size_t count) {
  const auto end = std::chrono::steady_clock::now() + test::kPeerWait;
  while (std::chrono::steady_clock::now() < end) {
    int queued = 0;
    if (::ioctl(fd, FIONREAD, &queued) == 0 && static_cast<std::size_t>(queued) >= count)
      return true;
    pollfd p{fd, POLLIN, 0};
    ::poll(&p, 1, 1);
  }
  return false;
}

class SerialLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty_.Ok());
    std::string reason;
    port_ = SerialPort::Open(pty_.SlavePath(), &reason);
    ASSERT_TRUE(port_) << reason;
    link_.SetHandle(port_.get());
    link_.SetDelay(0);
  }

  // Reads one request as the sign would and checks it is exactly the frame.
  void ExpectFrame() { EXPECT_EQ(ToHex(ReadUpTo(pty_.MasterFd(), frame_.size())), ToHex(frame_)); }

  test::PtyPair pty_;
  std::unique_ptr<SerialPort> port_;
  CMyRs232 link_;
  const Bytes payload_ = MakeCommandPayload("WAC", Bytes{0xA5});
  const Bytes frame_ = MakeCommandFrame(payload_);
  std::uint8_t reply_[600] = {};
};

TEST_F(SerialLinkTest, ReplyInTwoPiecesIsAssembled) {
  PeerThread sign([&] {
    ExpectFrame();
    WriteHex(pty_.MasterFd(), "03 00");
    std::this_thread::sleep_for(kSerialPieceGap);
    WriteHex(pty_.MasterFd(), "00 E5 15");
  });
  EXPECT_EQ(link_.Transact(payload_.data(), 10, reply_, 3), kLinkOk);
  sign.Join();
  EXPECT_EQ(ToHex(reply_, 3), "03 00 00");
  EXPECT_TRUE(ReadAvailable(pty_.MasterFd()).empty()) << "nothing but the frame is sent";
}

TEST_F(SerialLinkTest, ReplyOnlyInSecondAttemptAfterTheSameFrameAgain) {
  PeerThread sign([&] {
    ExpectFrame();  // first attempt: no answer
    ExpectFrame();  // the whole frame again, nothing between
    WriteHex(pty_.MasterFd(), "03 00 00 E5 15");
  });
  EXPECT_EQ(link_.Transact(payload_.data(), 10, reply_, 3), kLinkOk);
  sign.Join();
  EXPECT_EQ(ToHex(reply_, 3), "03 00 00");
  EXPECT_TRUE(ReadAvailable(pty_.MasterFd()).empty());
}

// A reply to an earlier request that arrived after it gave up must not answer this one.
TEST_F(SerialLinkTest, LateReplyOfAnEarlierRequestIsDiscarded) {
  const Bytes late = MakeReplyFrame(0x05);
  ASSERT_TRUE(test::WriteAll(pty_.MasterFd(), late));
  ASSERT_TRUE(WaitUntilQueued(port_->Fd(), late.size()));
  PeerThread sign([&] {
    ExpectFrame();
    WriteHex(pty_.MasterFd(), "03 00 00 E5 15");
  });
  EXPECT_EQ(link_.Transact(payload_.data(), 10, reply_, 3), kLinkOk);
  sign.Join();
  EXPECT_EQ(reply_[2], 0x00) << "status of the late reply taken";
}

TEST_F(SerialLinkTest, LongerReplyWithBody) {
  const Bytes body{0x07, 0xE8, 0x03, 0x0F, 0x0E, 0x05, 0x09};
  PeerThread sign([&] {
    ExpectFrame();
    test::WriteAll(pty_.MasterFd(), MakeReplyFrame(0, body));
  });
  EXPECT_EQ(link_.Transact(payload_.data(), 10, reply_, 10), kLinkOk);
  sign.Join();
  EXPECT_EQ(ToHex(reply_ + 3, 7), ToHex(body));
}

// A device that goes away is named as such, not taken for a short write.
TEST_F(SerialLinkTest, PortWhosePeerHungUpIsReportedAsGone) {
  pty_.CloseMaster();
  EXPECT_EQ(link_.Transact(payload_.data(), 10, reply_, 3), kLinkPortGone);
}

TEST_F(SerialLinkTest, HangUpWhileTheLinkWaitsIsReportedAsGone) {
  PeerThread sign([&] {
    ExpectFrame();
    pty_.CloseMaster();
  });
  EXPECT_EQ(link_.Transact(payload_.data(), 10, reply_, 3), kLinkPortGone);
}

// Each case waits out all three attempts (about four seconds).
struct FailureCase {
  const char* name;
  const char* answer;  // sent after every frame; empty for a silent sign
  LinkResult expected;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

class SerialFailureTest : public SerialLinkTest,
                          public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SerialFailureTest, EveryAttemptSendsTheFrameAndTheLastFailureIsReported) {
  const FailureCase& c = GetParam();
  PeerThread sign([&] {
    for (int attempt = 0; attempt < kTransactAttempts; ++attempt) {
      ExpectFrame();
      if (*c.answer) WriteHex(pty_.MasterFd(), c.answer);
    }
  });
  EXPECT_EQ(link_.Transact(payload_.data(), 10, reply_, 3), c.expected);
  sign.Join();
  EXPECT_TRUE(ReadAvailable(pty_.MasterFd()).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SerialFailureTest,
                         ::testing::Values(FailureCase{"Silence", "", kLinkNoReply},
                                           FailureCase{"WrongCrc", "03 00 00 E5 16", kLinkBadCrc},
                                           // an odd stray byte keeps the serial scan out of step
                                           FailureCase{"OneStrayByte", "AA 03 00 00 E5 15",
                                                       kLinkBadLength}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestro
