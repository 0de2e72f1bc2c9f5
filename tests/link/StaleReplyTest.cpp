// A sign that answers late on purpose, on both links: no request ever takes a reply meant for
// another, and a failed request still sends exactly three frames. Each request carries its own
// number and the sign echoes it, so every reply shows which request it answers.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "link/CMyRs232.h"
#include "link/CMyWinSocket.h"
#include "link/CommandPayload.h"
#include "link/SerialPort.h"
#include "link/Socket.h"
#include "link/TcpConnect.h"
#include "tests/support/FdIo.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/PtyPair.h"
#include "tests/support/ScheduledSign.h"

namespace kestro {
namespace {

using namespace std::chrono_literals;
using test::ScheduledSign;

constexpr std::int32_t kN = 4;  // length, status and the echoed number

enum class Answer {
  kAtOnce,
  kLate,           // each frame answered later than an attempt's wait: the second attempt
                   // takes the first answer, the second answer is still owed
  kAfterGivingUp,  // all three answers held until just after the link has given up
  kNever,
};

struct Step {
  Answer answer;
  bool newLinkFirst;  // the link is destroyed and made again, as the next run of kestro would
  LinkResult expect;
  int frames;
};

// Every other request late, a failed request whose three answers all come late, and a link
// closed while an answer is owed followed by a new link to a sign that stays silent.
const Step kSteps[] = {
    {Answer::kAtOnce, false, kLinkOk, 1},
    {Answer::kLate, false, kLinkOk, 2},
    {Answer::kAtOnce, false, kLinkOk, 1},
    {Answer::kLate, false, kLinkOk, 2},
    {Answer::kAfterGivingUp, false, kLinkNoReply, 3},
    {Answer::kAtOnce, false, kLinkOk, 1},
    {Answer::kLate, false, kLinkOk, 2},
    {Answer::kNever, true, kLinkNoReply, 3},
    {Answer::kAtOnce, false, kLinkOk, 1},
};

// attemptWait: how long one attempt of the link waits for a 6-byte reply.
ScheduledSign::Plan PlanFor(std::chrono::milliseconds attemptWait) {
  return [attemptWait](const ScheduledSign::Arrival& a) -> ScheduledSign::When {
    const Step& step = kSteps[a.k - 1];
    switch (step.answer) {
      case Answer::kAtOnce:
        return ScheduledSign::AtOnce(a);
      case Answer::kLate:
        return ScheduledSign::After(a, attemptWait + 400ms);
      case Answer::kAfterGivingUp:
        return a.frameOfRequest < 2 ? ScheduledSign::WithNext()
                                    : ScheduledSign::After(a, attemptWait + 250ms);
      case Answer::kNever:
        return ScheduledSign::kNever;
    }
    return ScheduledSign::kNever;
  };
}

void RunSteps(const std::function<std::unique_ptr<CMyConnect>()>& makeLink,
              const ScheduledSign& sign) {
  std::unique_ptr<CMyConnect> link = makeLink();
  for (std::size_t i = 0; i < std::size(kSteps); ++i) {
    const Step& step = kSteps[i];
    const auto k = static_cast<std::uint8_t>(i + 1);
    SCOPED_TRACE("request " + std::to_string(k));
    if (step.newLinkFirst) {
      link.reset();
      link = makeLink();
    }
    const Bytes payload = MakeCommandPayload("WAC", Bytes{k});
    std::uint8_t reply[600] = {};
    EXPECT_EQ(link->Transact(payload.data(), static_cast<std::int32_t>(payload.size()), reply, kN),
              step.expect);
    if (step.expect == kLinkOk) {
      EXPECT_EQ(ToHex(reply, kN), ToHex(ScheduledSign::ReplyTo(k).data(), kN))
          << "the reply answers request " << int(reply[3]);
    }
    EXPECT_EQ(sign.FramesOf(k), step.frames);
  }
  link.reset();
}

TEST(StaleReplies, SocketLinkNeverTakesAnotherRequestsReply) {
  test::LoopbackListener listener;
  ASSERT_TRUE(listener.Ok());
  OwnedSocket socket(ConnectTcp({127, 0, 0, 1}, listener.Port()));
  ASSERT_TRUE(socket.Valid());
  OwnedSocket peer(listener.Accept());
  ASSERT_TRUE(peer.Valid());
  const auto attemptWait =
      std::chrono::milliseconds(kDefaultReplyDelayMs + kSocketPolls * kSocketPollMs);
  ScheduledSign sign(peer.Get(), PlanFor(attemptWait));
  RunSteps(
      [&] {
        auto link = std::make_unique<CMyWinSocket>();
        link->SetSocket(socket.Get());
        return link;
      },
      sign);
}

TEST(StaleReplies, SerialLinkNeverTakesAnotherRequestsReply) {
  test::PtyPair pty;
  ASSERT_TRUE(pty.Ok());
  std::string reason;
  auto port = SerialPort::Open(pty.SlavePath(), &reason);
  ASSERT_TRUE(port) << reason;
  // Each poll: its sleep, then a read that waits 1 ms per byte of a 6-byte reply plus 50 ms.
  const auto attemptWait = kSerialPolls * (std::chrono::milliseconds(kSerialPollSleepMs) +
                                           kReadTotalConstant + kReadTotalPerByte * (kN + 2));
  ScheduledSign sign(pty.MasterFd(), PlanFor(attemptWait));
  RunSteps(
      [&] {
        auto link = std::make_unique<CMyRs232>();
        link->SetHandle(port.get());
        link->SetDelay(0);
        return link;
      },
      sign);
}

}  // namespace
}  // namespace kestro
