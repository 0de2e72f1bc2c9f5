// How the built kestro and kestro-sim read their command lines: mistakes give one line that
// names the word, the connection options go before or after the command, and --version.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kestro/Version.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SimProcess.h"

namespace kestro {
namespace {

using test::RunProgram;

const char* const kRrHex = "09 00 10 52 52 00 00 00 00";  // read the RadarBlock

bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(KestroArguments, MistakesGiveOneLineNamingTheWord) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* err;  // the whole line
  } cases[] = {
      {"unknownCommand", {"reed"}, "kestro: unknown command 'reed'; see kestro --help\n"},
      {"unknownAfterOptions",
       {"--tcp", "127.0.0.1", "reed", "--json"},
       "kestro: unknown command 'reed'; see kestro --help\n"},
      {"unknownUnderSet",
       {"set", "rader", "range", "3"},
       "kestro: unknown command 'rader' of 'kestro set'; see kestro set --help\n"},
      {"noCommand", {}, "kestro: no command given; see kestro --help\n"},
      {"noCommandAfterOptions",
       {"--tcp", "127.0.0.1"},
       "kestro: no command given; see kestro --help\n"},
      {"noCommandAfterSet",
       {"set"},
       "kestro: no command given after 'kestro set'; see kestro set --help\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = RunProgram(KESTRO_CLI_PATH, c.args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
  }
}

TEST(KestroArguments, OtherMistakesStayOneLineAndPointAtTheCommandsHelp) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* mentions;
    const char* seeHelp;
  } cases[] = {
      {"unknownOption", {"read", "--bogus"}, "--bogus", "see kestro read --help"},
      {"missingValue", {"set", "radar", "range"}, "VALUE", "see kestro set radar --help"},
      {"optionWithoutValue", {"read", "--tcp"}, "--tcp", "see kestro read --help"},
      {"extraWord", {"read", "now"}, "now", "see kestro read --help"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = RunProgram(KESTRO_CLI_PATH, c.args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_TRUE(run.err.starts_with("kestro: ")) << run.err;
    EXPECT_TRUE(Holds(run.err, c.mentions)) << run.err;
    EXPECT_TRUE(Holds(run.err, c.seeHelp)) << run.err;
  }
}

// Every placement reaches the point of connecting: a closed port refuses, and says so.
TEST(KestroArguments, ConnectionOptionsGoBeforeOrAfterTheCommand) {
  test::LoopbackListener closed;
  const std::string refused = "127.0.0.1:" + std::to_string(closed.Port());
  closed.Close();
  const std::vector<std::vector<std::string>> placements = {
      {"--tcp", refused, "read"},
      {"read", "--tcp", refused},
      {"read", "--json", "--tcp=" + refused},
      {"set", "radar", "range", "3", "--tcp", refused},
      {"set", "--tcp", refused, "radar", "range", "3"},
      {"raw", kRrHex, "--tcp", refused, "--expect", "13"},
  };
  for (const auto& args : placements) {
    SCOPED_TRACE(args.front() + " " + args.back());
    const auto run = RunProgram(KESTRO_CLI_PATH, args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "kestro: Cannot connect to 127.0.0.1 port " +
                           refused.substr(refused.find(':') + 1) + ": Connection refused\n");
  }
  const auto serial = RunProgram(KESTRO_CLI_PATH, {"read", "--serial", "/dev/kestro-none"});
  EXPECT_EQ(serial.exitCode, 2);
  EXPECT_TRUE(Holds(serial.err, "Cannot open /dev/kestro-none")) << serial.err;
  EXPECT_TRUE(Holds(serial.err, "(kestro ports lists the devices)\n")) << serial.err;
}

TEST(KestroArguments, HelpVersionAndTheHelpWordPrintAndSucceed) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  } cases[] = {
      {{"--help"}, "Exit status:"},
      {{"help"}, "Exit status:"},
      {{"help", "read"}, "--json"},
      {{"read", "--help"}, "--json"},
      {{"help", "set", "radar"}, "speed-unit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const auto run = RunProgram(KESTRO_CLI_PATH, c.args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Holds(run.out, c.mentions)) << run.out;
    EXPECT_EQ(run.err, "");
  }
  const auto version = RunProgram(KESTRO_CLI_PATH, {"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, std::string("kestro ") + kVersion + "\n");
  const auto simVersion = RunProgram(test::SimProcess::Executable(), {"--version"});
  EXPECT_EQ(simVersion.exitCode, 0);
  EXPECT_EQ(simVersion.out, std::string("kestro-sim ") + kVersion + "\n");
}

}  // namespace
}  // namespace kestro
