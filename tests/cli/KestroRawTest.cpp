// kestro raw, the built program, against a sign played on loopback TCP or a pseudo-terminal.
#include <gtest/gtest.h>

#include <algorithm>

#include "link/CommandFrame.h"
#include "link/CommandPayload.h"
#include "link/ReplyFrame.h"
#include "link/Socket.h"
#include "tests/support/FdIo.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/PtyPair.h"
#include "tests/support/RunProgram.h"

namespace kestro {
namespace {

using test::PeerThread;
using test::ReadUpTo;
using test::RunProgram;

// Runs the built program as a child process while a thread plays the sign at the other end, on a
// TCP listener or the master side of a pseudo-terminal. The thread checks the bytes that arrive
// and answers or stays silent; the test then joins it and checks exit code, stdout and stderr. The
// listener or terminal has to exist before the program starts, because its port or path goes into
// the arguments. The last test plays no sign and goes through bad arguments and unreachable
// targets instead.
const char* const kRfHex = "09 00 10 52 46 00 00 00 00";  // read the FactoryBlock
const char* const kRfFrame = "59 24 5A 52 09 00 10 52 46 00 00 00 00 10 EE 00 00 00 00";

// Counts newlines, not pieces of text: a message without a final newline gives 0, so a count of 1
// also proves that the line was ended.
int Lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(KestroRaw, TcpRequestPrintsTheReplyInHex) {
  test::LoopbackListener listener;
  ASSERT_TRUE(listener.Ok());
  Bytes body(22);
  // The bytes run from A0 to B5, each different, so a lost, doubled or swapped byte changes the
  // expected hex.
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<std::uint8_t>(0xA0 + i);
  const Bytes answer = MakeReplyFrame(0, body);
  PeerThread sign([&] {
    OwnedSocket peer(listener.Accept());
    // A failed ASSERT leaves only this lambda; the main thread still runs on to Join.
    ASSERT_TRUE(peer.Valid());
    EXPECT_EQ(ToHex(ReadUpTo(peer.Get(), 6)), "68 65 6C 6C 6F 00");
    // Over TCP the 19 bytes of the frame are followed by 11 zero bytes, 30 in all.
    EXPECT_EQ(ToHex(ReadUpTo(peer.Get(), 30)),
              std::string(kRfFrame) + " 00 00 00 00 00 00 00 00 00 00 00");
    test::WriteAll(peer.Get(), answer);
    // kestro closes the connection when it is done; nothing else arrives before that.
    EXPECT_TRUE(ReadUpTo(peer.Get(), 1).empty());
  });
  // The payload may come as one argument or many, with blanks inside.
  const auto run =
      RunProgram(KESTRO_CLI_PATH, {"--tcp", "127.0.0.1:" + std::to_string(listener.Port()), "raw",
                                   "0900 10", "52 46 00 00 00 00", "--expect", "25"});
  sign.Join();
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // --expect counts the 3 leading reply bytes and the 22 of the body, 25 together; what the frame
  // holds after them is not printed.
  EXPECT_EQ(run.out, ToHex(answer.data(), 25) + "\n");
}

TEST(KestroSerialRaw, SerialRequestHasNoFill) {
  test::PtyPair pty;
  ASSERT_TRUE(pty.Ok());
  PeerThread sign([&] {
    // Exactly the 19 bytes of the frame. Had the zero fill of the TCP link been sent too, the
    // ReadAvailable at the end would find it.
    EXPECT_EQ(ToHex(ReadUpTo(pty.MasterFd(), 19)), kRfFrame);
    test::WriteHex(pty.MasterFd(), "03 00 00 E5 15");
  });
  const auto run = RunProgram(KESTRO_CLI_PATH, {"--serial", pty.SlavePath(), "--delay", "0", "raw",
                                                kRfHex, "--expect", "3"});
  sign.Join();
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "03 00 00\n");
  EXPECT_TRUE(test::ReadAvailable(pty.MasterFd()).empty());
}

// Waits out the socket link's three attempts (about 2.3 seconds).
TEST(KestroRaw, SilentSignGivesTheCodeAndItsMeaning) {
  test::LoopbackListener listener;
  ASSERT_TRUE(listener.Ok());
  PeerThread sign([&] {
    // Asks for one byte more than the 96 expected, so that a fourth request would show as a size
    // of 97.
    OwnedSocket peer(listener.Accept());
    // The greeting and three requests, never answered, until kestro gives up and closes.
    EXPECT_EQ(ReadUpTo(peer.Get(), 6 + 3 * 30 + 1).size(), 6u + 3 * 30);
  });
  const auto run = RunProgram(
      KESTRO_CLI_PATH,
      {"--tcp", "127.0.0.1:" + std::to_string(listener.Port()), "raw", kRfHex, "--expect", "3"});
  sign.Join();
  // Exit code 1 stands for a sign that was reached but did not answer; a connection that cannot be
  // opened gives 2, as the next test shows.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            "kestro: Error 0X42: no complete reply arrived\n"
            "kestro: Nothing answered on 127.0.0.1 port " +
                std::to_string(listener.Port()) +
                ": check that it is the sign's address, that the sign is powered, and "
                "that its link is set to the same speed (57600 baud, 8E1)\n");
  EXPECT_EQ(run.out, "");
}

TEST(KestroRaw, UnusableArgumentsAndPortsGiveOneLineAndExit2) {
  // Listening first yields a port number the system had free; closing it again leaves nobody
  // there, so connecting is refused. The port must be read before Close.
  test::LoopbackListener closed;
  const std::string refused = "127.0.0.1:" + std::to_string(closed.Port());
  closed.Close();
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* mentions;
  } cases[] = {
      {"noConnection", {"raw", kRfHex, "--expect", "3"}, "--tcp"},
      {"badHex", {"--tcp", "127.0.0.1:1", "raw", "09 0G", "--expect", "3"}, "hex"},
      {"oddHex", {"--tcp", "127.0.0.1:1", "raw", "090", "--expect", "3"}, "hex"},
      {"noExpect", {"--tcp", "127.0.0.1:1", "raw", kRfHex}, "--expect"},
      {"expectTooSmall", {"--tcp", "127.0.0.1:1", "raw", kRfHex, "--expect", "2"}, "--expect"},
      {"tcpAndSerial",
       {"--tcp", "127.0.0.1", "--serial", "/dev/ttyS0", "raw", kRfHex, "--expect", "3"},
       "--serial"},
      {"delayOnTcp",
       {"--tcp", "127.0.0.1", "--delay", "5", "raw", kRfHex, "--expect", "3"},
       "--delay"},
      {"delayOutOfRange",
       {"--serial", "/dev/kestro-none", "--delay", "10001", "raw", kRfHex, "--expect", "3"},
       "the reply delay is 0 to 10000 ms, not '10001'"},
      {"badPort", {"--tcp", "127.0.0.1:70000", "raw", kRfHex, "--expect", "3"}, "70000"},
      {"noCommand", {"--tcp", "127.0.0.1"}, "no command given"},
      {"refused", {"--tcp", refused, "raw", kRfHex, "--expect", "3"}, "Connection refused"},
      {"noSuchDevice",
       {"--serial", "/dev/kestro-none", "raw", kRfHex, "--expect", "3"},
       "/dev/kestro-none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = RunProgram(KESTRO_CLI_PATH, c.args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(Lines(run.err), 1) << run.err;
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace kestro
