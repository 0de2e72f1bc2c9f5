// `kestro raw` against kestro-sim: the command-line tool and the simulated sign end to end.

#include "tests/sim/SimE2eUtil.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SimProcess.h"

namespace kestro::test {
namespace {

// An empty PtyPath() selects TCP, so one test body can serve both transports. n counts the reply's
// length field, status and body but not its CRC: 13 for "RR" is 3 + 10.
std::vector<std::string> Raw(const SimProcess& sim, const std::string& hex, int n) {
  std::vector<std::string> args;
  if (sim.PtyPath().empty()) {
    args = {"--tcp", "127.0.0.1:" + std::to_string(sim.Port())};
  } else {
    args = {"--serial", sim.PtyPath(), "--delay", "10"};
  }
  args.insert(args.end(), {"raw", hex, "--expect", std::to_string(n)});
  return args;
}

TEST(SimKestroRaw, AWriteAndARead) {
  for (SimOptions options : {SimOptions(), SimOptions().Pty()}) {
    SimProcess sim(options);
    ASSERT_TRUE(sim.Start()) << sim.Error();
    SCOPED_TRACE(sim.PtyPath().empty() ? "tcp" : "pty");
    // The leading 0A 00 counts all ten bytes; 57 72 52 is "WrR", 01 00 the data length and 05 the
    // value to store.
    auto run = RunProgram(KESTRO_CLI_PATH, Raw(sim, "0A 00 10 57 72 52 00 01 00 05", 3));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "03 00 00\n");
    // A second run of the tool, so the setting must outlive the first one's connection: body byte
    // 1 is now 05 where a fresh sign has 08.
    run = RunProgram(KESTRO_CLI_PATH, Raw(sim, "09 00 10 52 52 00 00 00 00", 13));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "0D 00 00 4F 05 4B 00 19 19 00 00 00 00\n");
    // The bytes kestro put on the wire, as the sign saw them.
    const auto received = sim.Received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].Payload(), HexBytes("0A 00 10 57 72 52 00 01 00 05"));
  }
}

TEST(SimKestroRaw, AGarbledReplyFailsWithTheLinkResult) {
  SimProcess sim(SimOptions().Fault("bad-crc@RF"));
  ASSERT_TRUE(sim.Start()) << sim.Error();
  const auto run = RunProgram(KESTRO_CLI_PATH, Raw(sim, "09 00 10 52 46 00 00 00 00", 25));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("Error 0X45"), std::string::npos) << run.err;
}

// 58 59 5A is "XYZ". The refusal is a well-formed frame, so the link succeeds and the exit code is
// 0; only the printed status byte 01 shows that the sign refused.
TEST(SimKestroRaw, AnUnknownCommandGetsAStatusOnlyRefusal) {
  SimProcess sim;
  ASSERT_TRUE(sim.Start()) << sim.Error();
  const auto run = RunProgram(KESTRO_CLI_PATH, Raw(sim, "09 00 10 58 59 5A 00 00 00", 3));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "03 00 01\n");
}

}  // namespace
}  // namespace kestro::test
