// kestro-sim as a program: its arguments, its stop, and its memory across restarts.

#include <filesystem>

#include "link/CMyWinSocket.h"
#include "link/Socket.h"
#include "link/TcpConnect.h"
#include "tests/sim/SimE2eUtil.h"
#include "tests/support/SimProcess.h"

namespace kestro::test {
namespace {

namespace fs = std::filesystem;

TEST(SimProgram, BadArgumentsEndWithOneLineAndExitCode2) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--fault", "thunder"},
           {"--fault", "status@RF"},
           {"--baud", "9600"},
           {"--demo-files", "-1"},
           {"--no-such-option"},
       }) {
    SimOptions options;
    options.extraArgs = args;
    SimProcess sim(options);
    EXPECT_FALSE(sim.Start()) << args[0];
    EXPECT_NE(sim.Error().find("exit code 2"), std::string::npos) << args[0] << ": " << sim.Error();
  }
}

TEST(SimProgram, SigtermEndsItCleanlyAndRemovesThePtyLink) {
  SimProcess sim(SimOptions().Pty());
  ASSERT_TRUE(sim.Start()) << sim.Error();
  EXPECT_TRUE(fs::is_symlink(sim.PtyPath()));
  EXPECT_EQ(sim.Stop(), 0);
  EXPECT_FALSE(fs::exists(fs::symlink_status(sim.PtyPath())));

  SimProcess tcp;
  ASSERT_TRUE(tcp.Start()) << tcp.Error();
  EXPECT_EQ(tcp.Stop(), 0);
}

TEST(SimProgram, TheSignRemembersItsSettingsAcrossARestart) {
  SimProcess sim;
  ASSERT_TRUE(sim.Start()) << sim.Error();
  Bytes reply;
  {
    OwnedSocket socket(ConnectTcp({127, 0, 0, 1}, sim.Port()));
    CMyWinSocket link;
    link.SetSocket(socket.Get());
    ASSERT_EQ(Transact(link, MakeCommandPayload("WrR", HexBytes("02")), 3, reply), kLinkOk);
    ASSERT_EQ(Transact(link, MakeCommandPayload("WAL", HexBytes("03")), 3, reply), kLinkOk);
  }
  ASSERT_EQ(sim.Stop(), 0);
  ASSERT_TRUE(sim.Start()) << sim.Error();
  OwnedSocket socket(ConnectTcp({127, 0, 0, 1}, sim.Port()));
  CMyWinSocket link;
  link.SetSocket(socket.Get());
  ASSERT_EQ(Transact(link, MakeCommandPayload("RR"), 13, reply), kLinkOk);
  EXPECT_EQ(reply[3 + 1], 0x02);
  ASSERT_EQ(Transact(link, MakeCommandPayload("RW"), 85, reply), kLinkOk);
  EXPECT_EQ(reply[3 + 52], 0x03);
}

}  // namespace
}  // namespace kestro::test
