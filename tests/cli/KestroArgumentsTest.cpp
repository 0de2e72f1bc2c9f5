// How the built kestro and kestro-sim read their command lines: mistakes give one line that
// names the word, the connection options go before or after the command, and --version.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "kestro/Version.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SimProcess.h"
#include "tests/support/TempFolder.h"

namespace kestro {
namespace {

using test::Holds;
using test::RunProgram;

// Passed to kestro raw as a single argument, spaces included.
const char* const kRrHex = "09 00 10 52 52 00 00 00 00";  // read the RadarBlock

// A suggestion comes from the level where the word stood: 'rader' under set is matched to radar,
// while 'clok' under set gets none although clock exists as a top-level command. The help named at
// the end follows the same level, so a wrong word under set points to kestro set --help.
TEST(KestroArguments, MistakesGiveOneLineNamingTheWord) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* err;  // the whole line
  } cases[] = {
      {"unknownCommand",
       {"reed"},
       "kestro: unknown command 'reed' (did you mean 'read'?); see kestro --help\n"},
      {"unknownAfterOptions",
       {"--tcp", "127.0.0.1", "reed", "--json"},
       "kestro: unknown command 'reed' (did you mean 'read'?); see kestro --help\n"},
      {"unknownUnderSet",
       {"set", "rader", "range", "3"},
       "kestro: unknown command 'rader' of 'kestro set' (did you mean 'radar'?); see kestro set "
       "--help\n"},
      {"noCommand", {}, "kestro: no command given; see kestro --help\n"},
      {"noCommandAfterOptions",
       {"--tcp", "127.0.0.1"},
       "kestro: no command given; see kestro --help\n"},
      {"noCommandAfterSet",
       {"set"},
       "kestro: no command given after 'kestro set'; see kestro set --help\n"},
      {"typoInCommand",
       {"--tcp", "127.0.0.1", "raed"},
       "kestro: unknown command 'raed' (did you mean 'read'?); see kestro --help\n"},
      {"typoUnderSet",
       {"set", "radr", "range", "3"},
       "kestro: unknown command 'radr' of 'kestro set' (did you mean 'radar'?); see kestro set "
       "--help\n"},
      // The option is named, not the value after it, nor an option it kept from being given.
      {"typoInConnectionOption",
       {"--tpc", "127.0.0.1:8000", "read"},
       "kestro: unknown option '--tpc' (did you mean '--tcp'?); see kestro --help\n"},
      {"typoInCommandsOption",
       {"--tcp", "127.0.0.1", "download", "--outt", "x"},
       "kestro: unknown option '--outt' (did you mean '--out'?); see kestro download --help\n"},
      {"typoWithValueAttached",
       {"read", "--jsno", "--tcp=127.0.0.1"},
       "kestro: unknown option '--jsno' (did you mean '--json'?); see kestro read --help\n"},
      {"typoGivenWithEquals",
       {"read", "--delya=5", "--serial", "/dev/ttyUSB0"},
       "kestro: unknown option '--delya' (did you mean '--delay'?); see kestro read --help\n"},
      {"nothingNear",
       {"read", "--bogus"},
       "kestro: unknown option '--bogus'; see kestro read --help\n"},
      {"helpOfUnknownCommand",
       {"help", "nosuch"},
       "kestro: unknown command 'nosuch'; see kestro --help\n"},
      {"helpOfUnknownSetting",
       {"help", "set", "clok"},
       "kestro: unknown command 'clok' of 'kestro set'; see kestro set --help\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No sign is running here. A program that tried to connect before it had checked its words
    // would print a connection error instead of the expected line.
    const auto run = RunProgram(KESTRO_CLI_PATH, c.args);
    EXPECT_EQ(run.exitCode, 2);
    // Compared whole, so a second line or a changed suggestion fails as well.
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
  }
}

// Only fragments of the wording are fixed here: the prefix, the word at fault and the help to see.
// That help belongs to the deepest command recognised, so a missing VALUE after "set radar range"
// points to kestro set radar --help.
TEST(KestroArguments, OtherMistakesStayOneLineAndPointAtTheCommandsHelp) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* mentions;
    const char* seeHelp;
  } cases[] = {
      {"missingValue", {"set", "radar", "range"}, "VALUE", "see kestro set radar --help"},
      {"optionWithoutValue", {"read", "--tcp"}, "--tcp", "see kestro read --help"},
      {"extraWord", {"read", "now"}, "now", "see kestro read --help"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = RunProgram(KESTRO_CLI_PATH, c.args);
    EXPECT_EQ(run.exitCode, 2);
    // Exactly one newline rules out both a message split over lines and one left without its line
    // end.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_TRUE(run.err.starts_with("kestro: ")) << run.err;
    EXPECT_TRUE(Holds(run.err, c.mentions)) << run.err;
    EXPECT_TRUE(Holds(run.err, c.seeHelp)) << run.err;
  }
}

// Every placement reaches the point of connecting: a closed port refuses, and says so.
TEST(KestroArguments, ConnectionOptionsGoBeforeOrAfterTheCommand) {
  // The listener is opened only to obtain a port number, then closed before the first run so that
  // connecting there is refused. The number has to be read while it is still open.
  test::LoopbackListener closed;
  const std::string refused = "127.0.0.1:" + std::to_string(closed.Port());
  closed.Close();
  // The options are tried before the command, after it, between set and its setting, joined with
  // an equals sign, and ahead of another option. One option parsed at the wrong level would give a
  // usage error in place of the refusal.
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
  // The serial counterpart: a device path that does not exist fails on opening, with the same
  // status 2 and a pointer to the command that lists devices.
  const auto serial = RunProgram(KESTRO_CLI_PATH, {"read", "--serial", "/dev/kestro-none"});
  EXPECT_EQ(serial.exitCode, 2);
  EXPECT_TRUE(Holds(serial.err, "Cannot open /dev/kestro-none")) << serial.err;
  EXPECT_TRUE(Holds(serial.err, "(kestro ports lists the devices)\n")) << serial.err;
}

// Help that was asked for goes to standard output with status 0, unlike the mistakes above, which
// write to standard error and give 2. "help read" and "read --help" must both reach the same
// options, and "help clock read" must follow two levels down.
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
      {{"help", "clock", "read"}, "--json"},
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
  // Both programs take their number from the same kVersion, so a program built from a different
  // version shows up here.
  EXPECT_EQ(version.out, std::string("kestro ") + kVersion + "\n");
  const auto simVersion = RunProgram(test::SimProcess::Executable(), {"--version"});
  EXPECT_EQ(simVersion.exitCode, 0);
  EXPECT_EQ(simVersion.out, std::string("kestro-sim ") + kVersion + "\n");
}

// The man page is made from this: every command with its arguments, from each one's help.
TEST(KestroArguments, HelpAllListsEveryCommandWithItsArguments) {
  const auto run = RunProgram(KESTRO_CLI_PATH, {"--help-all"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The newlines around a heading such as "kestro read:" tie it to a line of its own, so the same
  // words inside a usage line or a description do not count.
  for (const char* part :
       {"Exit status:", "Commands in full:", "\nkestro read:\n", "\nkestro set radar:\n",
        "Usage: kestro set radar [OPTIONS] SETTING VALUE", "\nkestro set schedule:\n",
        "\nkestro clock set:\n", "Usage: kestro download [OPTIONS]", "--out", "--keep-on-sign",
        "\nkestro bluetooth devices:\n", "--scan", "\nkestro raw:\n", "--expect",
        "\nkestro ports:\n", "\nkestro test photo:\n"}) {
    EXPECT_TRUE(Holds(run.out, part)) << part;
  }
}

TEST(KestroArguments, OutThatIsNoFolderGivesTheSystemsReason) {
  test::TempFolder folder("kestro-out");
  const std::string file = (folder.Path() / "traffic").string();
  // The temporary stream closes at the end of this statement, so the file is on disk before the
  // program looks at it.
  std::ofstream(file) << "a file, not a folder\n";
  // Once the path is the file itself and once a folder below it; both must end in the same system
  // reason.
  for (const std::string& out : {file, file + "/2024"}) {
    const auto run =
        RunProgram(KESTRO_CLI_PATH, {"download", "--out", out, "--tcp", "127.0.0.1:1"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "kestro: --out " + out + ": cannot use it as a folder: Not a directory\n");
  }
}

}  // namespace
}  // namespace kestro
