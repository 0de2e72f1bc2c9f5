// kestro-sim on a pseudo-terminal, driven by the serial link through the termios port.

#include "link/CMyRs232.h"
#include "link/SerialPort.h"
#include "tests/sim/SimE2eUtil.h"
#include "tests/support/SimProcess.h"

namespace kestro::test {
namespace {

class SimPty : public ::testing::Test {
 protected:
  // Returns void because the ASSERT macros require it. Options are passed without Pty(), which is
  // added here.
  void Open(SimOptions options) {
    sim_ = std::make_unique<SimProcess>(std::move(options.Pty()));
    ASSERT_TRUE(sim_->Start()) << sim_->Error();
    std::string reason;
    port_ = SerialPort::Open(sim_->PtyPath(), &reason);
    ASSERT_TRUE(port_) << reason;
    // The link gets a plain pointer while port_ keeps ownership, so port_ must stay open as long
    // as link_ is used.
    link_.SetHandle(port_.get());
    link_.SetDelay(10);
  }
  LinkResult Ask(const Bytes& payload, std::int32_t n) {
    return Transact(link_, payload, n, reply_);
  }

  // Members are destroyed in reverse order: the link goes first, then the port it points to, and
  // the simulator last.
  std::unique_ptr<SimProcess> sim_;
  std::unique_ptr<SerialPort> port_;
  CMyRs232 link_;
  Bytes reply_;
};

TEST_F(SimPty, EveryCommandOfTheTableIsAnsweredWithItsLength) {
  Open(SimOptions().DemoFiles(1));
  // The table's order matters: "FR" reads DAT00001.CSV before "FD", the last entry, deletes it.
  for (const auto& request : ToolCommandTable()) {
    SCOPED_TRACE(request.command);
    ASSERT_EQ(Ask(request.payload, request.n), kLinkOk);
    EXPECT_EQ(ReadLe16(reply_.data()), request.n);
  }
  const auto received = sim_->Received();
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received.back().Payload(), ToolCommandTable().back().payload);
}

// At ten bits a byte, the 87 bytes of the "RW" frame (85 plus CRC) take about 15 ms at 57600 baud,
// so the link has to collect a reply that is still arriving. The final "RR" shows that it stayed
// in step.
TEST_F(SimPty, RepliesPacedAtTheLineSpeedArriveWhole) {
  Open(SimOptions().Baud(57600));
  ASSERT_EQ(Ask(MakeCommandPayload("WrH", HexBytes("07")), 3), kLinkOk);
  ASSERT_EQ(Ask(MakeCommandPayload("RW"), 85), kLinkOk);
  ASSERT_EQ(Ask(MakeCommandPayload("RR"), 13), kLinkOk);
  EXPECT_EQ(reply_[3 + 4], 0x07);
}

struct PtyFaultCase {
  const char* name;
  const char* fault;
  LinkResult expect;
};
void PrintTo(const PtyFaultCase& c, std::ostream* os) {
  *os << c.name;
}

class SimPtyFault : public SimPty, public ::testing::WithParamInterface<PtyFaultCase> {};

// With one stray byte the reply's length field starts at offset 1, while the scan looks at 0, 2, 4
// and passes it by. With two strays the field is at offset 2 and is found. None of these faults
// names a command, so they apply to "WAC" as well.
TEST_P(SimPtyFault, TheLinkReportsWhatTheFaultPredicts) {
  Open(SimOptions().Fault(GetParam().fault));
  EXPECT_EQ(Ask(MakeCommandPayload("WAC", HexBytes("40")), 3), GetParam().expect);
}

// The serial scan drops two bytes after a wrong length: an even number of stray bytes is
// skipped, an odd number keeps it out of step.
INSTANTIATE_TEST_SUITE_P(Faults, SimPtyFault,
                         ::testing::Values(PtyFaultCase{"NoReply", "silent", kLinkNoReply},
                                           PtyFaultCase{"WrongCrc", "bad-crc", kLinkBadCrc},
                                           PtyFaultCase{"WrongLength", "bad-length",
                                                        kLinkBadLength},
                                           PtyFaultCase{"TwoStrayBytes", "stray:2", kLinkOk},
                                           PtyFaultCase{"OneStrayByte", "stray:1", kLinkBadLength},
                                           PtyFaultCase{"SplitReply", "split:30", kLinkOk}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestro::test
