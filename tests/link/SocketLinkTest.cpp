// The socket link over loopback TCP, connected with ConnectTcp; a peer thread plays the sign.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "link/CMyWinSocket.h"
#include "link/CommandFrame.h"
#include "link/CommandPayload.h"
#include "link/Socket.h"
#include "link/TcpConnect.h"
#include "tests/support/FdIo.h"
#include "tests/support/LoopbackPeer.h"

namespace kestro {
namespace {

using test::PeerThread;
using test::ReadAvailable;
using test::ReadUpTo;
using test::WriteHex;

constexpr Ipv4Address kLoopback{127, 0, 0, 1};
constexpr std::chrono::milliseconds kSocketPieceGap{
    40};  // shapes the reply; the pass does not depend on it

class SocketLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(listener_.Ok());
    std::string reason;
    socket_.Reset(ConnectTcp(kLoopback, listener_.Port(), &reason));
    ASSERT_TRUE(socket_.Valid()) << reason;
    sign_.Reset(listener_.Accept());
    ASSERT_TRUE(sign_.Valid());
    ASSERT_EQ(ToHex(ReadUpTo(sign_.Get(), 6)), "68 65 6C 6C 6F 00") << "the greeting first";
    link_.SetSocket(socket_.Get());
  }

  // What the sign receives for one request: the frame and its fill to 30 bytes.
  Bytes Wire(const Bytes& payload) const {
    Bytes wire = MakeCommandFrame(payload);
    wire.resize(wire.size() + SocketFillLength(wire.size()), 0x00);
    return wire;
  }
  void ExpectRequest(const Bytes& payload) {
    const Bytes wire = Wire(payload);
    EXPECT_EQ(ToHex(ReadUpTo(sign_.Get(), wire.size())), ToHex(wire));
  }

  test::LoopbackListener listener_;
  OwnedSocket socket_;
  OwnedSocket sign_;
  CMyWinSocket link_;
  const Bytes payload_ = MakeCommandPayload("WAC", Bytes{0xA5});
  std::uint8_t reply_[600] = {};
};

TEST_F(SocketLinkTest, FrameIsFollowedByFillToThirtyBytes) {
  struct Case {
    std::size_t dataLength;  // payload = 9 + data
    std::size_t wireLength;
  } cases[] = {
      {1, 30}, {11, 30}, {12, 60}, {35, 60}};  // 20-byte frame + 10, 30 + 0, 31 + 29, 54 + 6
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dataLength);
    const Bytes payload = MakeCommandPayload("WBX", Bytes(c.dataLength, 0x11));
    PeerThread sign([&] {
      const Bytes wire = ReadUpTo(sign_.Get(), c.wireLength);
      EXPECT_EQ(ToHex(wire), ToHex(Wire(payload)));
      WriteHex(sign_.Get(), "03 00 00 E5 15");
    });
    EXPECT_EQ(link_.Transact(payload.data(), static_cast<std::int32_t>(payload.size()), reply_, 3),
              kLinkOk);
    sign.Join();
    EXPECT_TRUE(ReadAvailable(sign_.Get()).empty());
  }
}

TEST_F(SocketLinkTest, RepliesThatArriveOddlyAreStillFound) {
  struct Case {
    const char* name;
    const char* first;
    const char* second;  // after a pause; may be empty
  } cases[] = {{"strayBytesFirst", "FF FF FF 03 00 00 E5 15", ""},
               {"split", "03 00", "00 E5 15"},
               {"splitInsideCrc", "03 00 00 E5", "15"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PeerThread sign([&] {
      ExpectRequest(payload_);
      WriteHex(sign_.Get(), c.first);
      if (*c.second) {
        std::this_thread::sleep_for(kSocketPieceGap);
        WriteHex(sign_.Get(), c.second);
      }
    });
    EXPECT_EQ(link_.Transact(payload_.data(), 10, reply_, 3), kLinkOk);
    sign.Join();
    EXPECT_EQ(ToHex(reply_, 3), "03 00 00");
  }
}

TEST_F(SocketLinkTest, LateReplyOfAnEarlierRequestIsDiscarded) {
  ASSERT_TRUE(test::WriteAll(sign_.Get(), MakeReplyFrame(0x05)));
  ASSERT_TRUE(SocketWaitReadable(socket_.Get(), test::kPeerWait));
  PeerThread sign([&] {
    ExpectRequest(payload_);
    WriteHex(sign_.Get(), "03 00 00 E5 15");
  });
  EXPECT_EQ(link_.Transact(payload_.data(), 10, reply_, 3), kLinkOk);
  sign.Join();
  EXPECT_EQ(reply_[2], 0x00);
}

// The frame and its fill go out as two sends; with Nagle's algorithm the fill would wait for
// the sign's delayed acknowledgement. Both the opener and the link turn it off.
TEST_F(SocketLinkTest, EveryStreamSocketOfTheLinkSendsSmallWritesAtOnce) {
  EXPECT_TRUE(SocketNoDelay(socket_.Get())) << "ConnectTcp";
  OwnedSocket other(ConnectTcp(kLoopback, listener_.Port()));
  ASSERT_TRUE(other.Valid());
  OwnedSocket accepted(listener_.Accept());
  const int off = 0;
  ASSERT_EQ(::setsockopt(other.Get(), IPPROTO_TCP, TCP_NODELAY, &off, sizeof off), 0);
  ASSERT_FALSE(SocketNoDelay(other.Get()));
  CMyWinSocket link;
  link.SetSocket(other.Get());
  EXPECT_TRUE(SocketNoDelay(other.Get())) << "SetSocket";
}

TEST_F(SocketLinkTest, ClosedOrInvalidSocketGives1) {
  CMyWinSocket unset;
  EXPECT_EQ(unset.Transact(payload_.data(), 10, reply_, 3), kLinkSendFailed);
  // The page's Disconnect closes the socket but leaves the link.
  CloseSocket(socket_.Release());
  EXPECT_EQ(link_.Transact(payload_.data(), 10, reply_, 3), kLinkSendFailed);
}

TEST_F(SocketLinkTest, PeerClosingWhileTheLinkWaitsEndsWith1) {
  PeerThread sign([&] {
    ExpectRequest(payload_);
    sign_.Reset();
  });
  EXPECT_EQ(link_.Transact(payload_.data(), 10, reply_, 3), kLinkSendFailed);
}

// Waits out all three attempts (about 2.3 seconds).
TEST_F(SocketLinkTest, SilentSignGives66AfterThreeFrames) {
  PeerThread sign([&] {
    for (int attempt = 0; attempt < kTransactAttempts; ++attempt) ExpectRequest(payload_);
  });
  EXPECT_EQ(link_.Transact(payload_.data(), 10, reply_, 3), kLinkNoReply);
  sign.Join();
  EXPECT_TRUE(ReadAvailable(sign_.Get()).empty());
}

// The operations nothing in the tool calls.
TEST_F(SocketLinkTest, SendAndTheReadersOfTheSpareSlots) {
  EXPECT_EQ(link_.Send(payload_.data(), 10), kLinkOk);
  ExpectRequest(payload_);

  WriteHex(sign_.Get(), "AA");  // one stray byte, then a clock reply
  test::WriteAll(sign_.Get(), MakeReplyFrame(0, Bytes{0x07, 0xE8, 0x03, 0x0F, 0x0E, 0x05, 0x09}));
  std::int32_t length = 0;
  EXPECT_EQ(link_.ReadFullReply(reply_, 600, length, 5000), kLinkOk);
  EXPECT_EQ(length, 10);
  EXPECT_EQ(ToHex(reply_, 3), "0A 00 00");

  WriteHex(sign_.Get(), "03 00 05");
  test::WriteAll(sign_.Get(), Bytes{0x00, 0x00});  // a wrong CRC, then a real refusal
  test::WriteAll(sign_.Get(), MakeReplyFrame(0x05));
  EXPECT_EQ(link_.WaitOk(5000), kLinkNotAccepted);

  WriteHex(sign_.Get(), "01 02 03");
  EXPECT_EQ(link_.ReadReply(reply_, 3, length, 5000), kLinkOk);
  EXPECT_EQ(ToHex(reply_, static_cast<std::size_t>(length)), "01 02 03");

  EXPECT_EQ(link_.ReadReply(reply_, 3, length, 50), kLinkNoReply);
  EXPECT_EQ(link_.Receive(reply_, 600), 0) << "nothing has arrived";
}

TEST(ConnectTcp, RefusedPortGivesInvalidSocketAndAReason) {
  test::LoopbackListener listener;
  const std::uint16_t port = listener.Port();
  listener.Close();
  std::string reason;
  EXPECT_EQ(ConnectTcp(kLoopback, port, &reason), kInvalidSocket);
  EXPECT_EQ(reason, "Connection refused");
}

// socket() itself failing: the diagnostic line on stdout and a reason for the caller.
TEST(ConnectTcp, SocketCallFailureWritesTheCriticalLine) {
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(out[1], 1);
    for (int fd = 3; fd < 1024; ++fd) ::close(fd);
    const rlimit three{3, 3};  // stdin, stdout, stderr: no room for a socket
    ::setrlimit(RLIMIT_NOFILE, &three);
    std::string reason;
    const bool failed = ConnectTcp(kLoopback, 1, &reason) == kInvalidSocket;
    ::_exit(failed && reason == std::strerror(EMFILE) ? 0 : 1);
  }
  ::close(out[1]);
  const Bytes printed = ReadUpTo(out[0], 200);
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(
      std::string(printed.begin(), printed.end()),
      "=CRITICAL= | socket() call failed. WSAGetLastError = [" + std::to_string(EMFILE) + "]\n");
}

}  // namespace
}  // namespace kestro
