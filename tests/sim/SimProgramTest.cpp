// kestro-sim as a program: its arguments, its stop, and its memory across restarts.

#include <algorithm>
#include <filesystem>

#include "link/CMyWinSocket.h"
#include "link/Socket.h"
#include "link/TcpConnect.h"
#include "sim/StateFile.h"
#include "tests/sim/SimE2eUtil.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SimProcess.h"

namespace kestro::test {
namespace {

namespace fs = std::filesystem;

// Each case is wrong in its own way: "status@RF" lacks the number that "status:1@FLA" carries, and
// "silent@XX" names a command outside the tool's table.
TEST(SimProgram, BadArgumentsEndWithOneLineAndExitCode2) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--fault", "thunder"},
           {"--fault", "status@RF"},
           {"--fault", "silent@XX"},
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
  // symlink_status looks at the link itself. A plain exists(path) follows it and is also false for
  // a dangling link, so a leftover link would go unnoticed.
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
    // The inner scope closes this connection before the sign is stopped.
    OwnedSocket socket(ConnectTcp({127, 0, 0, 1}, sim.Port()));
    CMyWinSocket link;
    link.SetSocket(socket.Get());
    ASSERT_EQ(Transact(link, MakeCommandPayload("WrR", HexBytes("02")), 3, reply), kLinkOk);
    ASSERT_EQ(Transact(link, MakeCommandPayload("WAL", HexBytes("03")), 3, reply), kLinkOk);
  }
  ASSERT_EQ(sim.Stop(), 0);
  // The same SimProcess is started again, so the second run has to find what the first one saved.
  // The port is asked for anew rather than kept from before.
  ASSERT_TRUE(sim.Start()) << sim.Error();
  OwnedSocket socket(ConnectTcp({127, 0, 0, 1}, sim.Port()));
  CMyWinSocket link;
  link.SetSocket(socket.Get());
  ASSERT_EQ(Transact(link, MakeCommandPayload("RR"), 13, reply), kLinkOk);
  // The body starts at reply byte 3, after length and status. "WrR" lands in byte 1 of the "RR"
  // body, "WAL" in byte 52 of the "RW" body.
  EXPECT_EQ(reply[3 + 1], 0x02);
  ASSERT_EQ(Transact(link, MakeCommandPayload("RW"), 85, reply), kLinkOk);
  EXPECT_EQ(reply[3 + 52], 0x03);
}

// The program's side of the state-file checks: whatever is wrong, one line and exit code 2, and
// the file is left as it was. A sim that wrongly starts would run until the test's time-out.
TEST(SimProgram, AStateFileItCannotUseEndsItWithOneLineAndExitCode2) {
  const struct {
    const char* what;
    void (*make)(const TempFolder&);
  } cases[] = {
      {"a folder",
       [](const TempFolder& f) { fs::create_directories(f / "data" / kStateFileName); }},
      {"too large",
       [](const TempFolder& f) {
         f.Write("data/" + std::string(kStateFileName), "");
         // resize_file needs an existing file, hence the empty write first; it then extends the
         // file without the test having to write 50 MB.
         fs::resize_file(f / "data" / kStateFileName, 50'000'000);
       }},
      {"too deeply nested",
       [](const TempFolder& f) {
         // 60000 brackets stay below the 64 KiB size limit (65536), so the nesting is what has to
         // be refused.
         f.Write("data/" + std::string(kStateFileName), std::string(60000, '['));
       }},
      {"not the simulator's",
       [](const TempFolder& f) {
         f.Write("data/" + std::string(kStateFileName), R"({"name":"x"})");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    fs::create_directory(folder / "data");
    c.make(folder);
    // The type would become not_found if the program removed the entry, or regular if it put a
    // file in place of the folder.
    const auto before = fs::status(folder / "data" / kStateFileName).type();
    // Run directly, not through SimProcess, because the checks need the exit code and both output
    // streams. Port 0 lets the system pick a free one.
    const ProgramRun run =
        RunProgram(SimProcess::Executable(),
                   {"--data", (folder / "data").string(), "--listen", "127.0.0.1:0"});
    EXPECT_EQ(run.exitCode, 2);
    // rfind with start 0 can match only at the beginning, so this tests for a prefix.
    EXPECT_EQ(run.err.rfind("kestro-sim: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(kStateFileName), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(fs::status(folder / "data" / kStateFileName).type(), before);
  }
}

}  // namespace
}  // namespace kestro::test
