/*
 * Feeds argument lists straight to ParseCommandLine and checks the StartupOptions that come back,
 * without starting a process. The cases fix how a mode switch may be spelled, which of several
 * switches wins, how the screenshot option finds its value and where unrecognised arguments go.
 * The tests share no state, so each can be read and run by itself.
 */
#include <gtest/gtest.h>

#include "shell/StartupOptions.h"

namespace kestro {
namespace {

TEST(CommandLineTest, SwitchTable) {
  struct Case {
    std::vector<std::string> args;
    StartupMode mode;
  };
  const Case cases[] = {
      {{}, StartupMode::Ordinary},
      {{"/Embedding"}, StartupMode::Automation},
      {{"-automation"}, StartupMode::Automation},
      {{"/REGISTER"}, StartupMode::Register},
      {{"-Regserver"}, StartupMode::Register},
      {{"/RegisterPerUser"}, StartupMode::Register},
      {{"-regserverperuser"}, StartupMode::Register},
      {{"/Unregister"}, StartupMode::Unregister},
      {{"-UNREGSERVER"}, StartupMode::Unregister},
      {{"/UnregisterPerUser"}, StartupMode::Unregister},
      {{"-UnregserverPerUser"}, StartupMode::Unregister},
      // Not switches: no leading slash or hyphen, two hyphens, a longer or shorter word.
      {{"Register"}, StartupMode::Ordinary},
      {{"--register"}, StartupMode::Ordinary},
      {{"/Registered"}, StartupMode::Ordinary},
      {{"/Reg"}, StartupMode::Ordinary},
      {{"/"}, StartupMode::Ordinary},
      // The last switch wins.
      {{"/Register", "/Unregister"}, StartupMode::Unregister},
      {{"-unregister", "x.dat", "/embedding"}, StartupMode::Automation},
  };
  // The message prints the first argument, so the empty list needs its own text: calling front()
  // on an empty vector is undefined.
  for (const Case& c : cases) {
    const StartupOptions options = ParseCommandLine(c.args);
    EXPECT_EQ(options.mode, c.mode) << (c.args.empty() ? "(none)" : c.args.front());
  }
}

TEST(CommandLineTest, ScreenshotFolderTakesTheNextArgumentOrTheTextAfterEquals) {
  EXPECT_EQ(ParseCommandLine({"--screenshot", "out"}).screenshotDir, "out");
  EXPECT_EQ(ParseCommandLine({"--screenshot=shots", "/Register"}).screenshotDir, "shots");
  // The text after the equals sign belongs to the option, so the mode set by the earlier switch
  // stays as it was.
  EXPECT_EQ(ParseCommandLine({"/Register", "--screenshot=shots"}).mode, StartupMode::Register);
  // Without a value the option is not taken.
  const StartupOptions bare = ParseCommandLine({"--screenshot"});
  EXPECT_FALSE(bare.screenshotDir.has_value());
  EXPECT_EQ(bare.ignored, std::vector<std::string>{"--screenshot"});
}

TEST(CommandLineTest, UnknownArgumentsAreKeptAsIgnored) {
  const StartupOptions options = ParseCommandLine({"-platform", "offscreen", "/Automation"});
  EXPECT_EQ(options.mode, StartupMode::Automation);
  // The parser does not know that -platform takes a value, so both words are kept as separate
  // entries in their original order.
  EXPECT_EQ(options.ignored, (std::vector<std::string>{"-platform", "offscreen"}));
}

TEST(CommandLineTest, HelpAndVersionAreFlagsBesideTheSwitches) {
  EXPECT_TRUE(ParseCommandLine({"--help"}).help);
  EXPECT_TRUE(ParseCommandLine({"/Register", "-h"}).help);
  EXPECT_TRUE(ParseCommandLine({"--version"}).version);
  // Unlike the mode switches, these two do not accept a slash or a single hyphen before the full
  // word.
  const StartupOptions plain = ParseCommandLine({"/Help", "-version"});
  EXPECT_FALSE(plain.help || plain.version);
  EXPECT_EQ(plain.ignored, (std::vector<std::string>{"/Help", "-version"}));
}

}  // namespace
}  // namespace kestro
