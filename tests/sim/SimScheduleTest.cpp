// The socket link's two schedules against the misbehaving sign: the readiness wait (read as soon
// as bytes arrive) must give the same results and send the same frames as the fixed schedule.

#include <gtest/gtest.h>

#include "link/CMyWinSocket.h"
#include "link/Socket.h"
#include "link/TcpConnect.h"
#include "tests/sim/SimE2eUtil.h"
#include "tests/support/SimProcess.h"

namespace kestro::test {
namespace {

struct ScheduleFaultCase {
  const char* name;
  const char* fault;
  LinkResult expect;
  int frames;  // "RF" frames the sign received
};

const ScheduleFaultCase kFaults[] = {
    {"SplitReply", "split:100", kLinkOk, 1},
    {"LateWithinTheWait", "latency:200@RF", kLinkOk, 1},
    {"LateAfterTheWait", "latency:900@RF", kLinkOk, 2},  // the resent frame's answer is owed
    {"StrayBytes", "stray:3", kLinkOk, 1},
    {"WrongCrc", "bad-crc@RF", kLinkBadCrc, 3},
    {"WrongLength", "bad-length@RF", kLinkBadLength, 3},
};

struct Case {
  ScheduleFaultCase fault;
  bool fixed;
};
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.fault.name << (c.fixed ? "/Fixed" : "/Readiness");
}

class SimSchedule : public ::testing::TestWithParam<Case> {};

TEST_P(SimSchedule, SameResultAndFramesOnBothSchedules) {
  const Case& c = GetParam();
  SimProcess sim(SimOptions().Fault(c.fault.fault));
  ASSERT_TRUE(sim.Start()) << sim.Error();
  OwnedSocket socket(ConnectTcp({127, 0, 0, 1}, sim.Port()));
  ASSERT_TRUE(socket.Valid());
  CMyWinSocket link;
  link.SetSocket(socket.Get());
  link.SetFixedSchedule(c.fixed);
  Bytes reply;
  EXPECT_EQ(Transact(link, MakeCommandPayload("RF"), 25, reply), c.fault.expect);
  if (c.fault.expect == kLinkOk) {
    EXPECT_EQ(ReadLe16(reply.data()), 25);
  }
  // The next request gets its own answer, whatever the fault left on the wire.
  ASSERT_EQ(Transact(link, MakeCommandPayload("RR"), 13, reply), kLinkOk);
  EXPECT_EQ(ReadLe16(reply.data()), 13);
  int frames = 0;
  for (const auto& f : sim.Received()) frames += f.command == "RF";
  EXPECT_EQ(frames, c.fault.frames);
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const ScheduleFaultCase& f : kFaults)
    for (const bool fixed : {false, true}) cases.push_back({f, fixed});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Faults, SimSchedule, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) {
                           return std::string(info.param.fault.name) +
                                  (info.param.fixed ? "Fixed" : "Readiness");
                         });

}  // namespace
}  // namespace kestro::test
