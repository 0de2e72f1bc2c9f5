/*
 * Runs ProfileFile against real INI files in a temporary folder. Each test writes a file or leaves
 * it absent, reads or changes it through ProfileFile, and compares the values or the exact bytes
 * left on disk. Files are opened in binary mode so that line endings reach the checks unchanged.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "config/ProfileFile.h"
#include "tests/support/TempFolder.h"

namespace kestro {
namespace {

namespace fs = std::filesystem;

class ProfileFileTest : public ::testing::Test {
 protected:
  void Write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  std::string Read() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  test::TempFolder dir_{"kestro-profile"};
  std::string path_ = (dir_ / "DunlinSetup.INI").string();
};

TEST_F(ProfileFileTest, ReadsAWindowsFileWithItsRules) {
  Write(
      "; written on a PC\r\n"
      "[communications]\r\n"
      "TYPE = 3 \r\n"
      "[NewWork]\r\n"
      "IP=  \"10.0.0.7\"  \r\n"
      "Port=\r\n"
      "[NewWork]\r\n"
      "IP=1.2.3.4\r\n");
  const ProfileFile profile(path_);
  // Section and key match without regard to case, and the spaces and carriage return around the 3
  // are dropped.
  EXPECT_EQ(profile.GetInt("Communications", "Type", 2), 3);
  EXPECT_EQ(profile.GetString("NEWWORK", "ip", "192.168.2.1"), "10.0.0.7");  // first section wins
  EXPECT_EQ(profile.GetString("NewWork", "Port", "8000"), "");               // present but empty
  // A key that is present but empty reads as 0; the default 8000 is for a missing key.
  EXPECT_EQ(profile.GetInt("NewWork", "Port", 8000), 0);
  EXPECT_EQ(profile.GetString("RS232", "Port", "COM1"), "COM1");  // missing section
  EXPECT_EQ(profile.GetInt("Communications", "Delay", 50), 50);   // missing key
}

TEST_F(ProfileFileTest, MissingFileGivesDefaults) {
  const ProfileFile profile((dir_ / "absent.ini").string());
  EXPECT_EQ(profile.GetInt("Communications", "Type", 2), 2);
  EXPECT_EQ(profile.GetString("NewWork", "IP", "192.168.2.1"), "192.168.2.1");
}

TEST_F(ProfileFileTest, WritesKeepOtherLinesAndReplaceInPlace) {
  Write("; keep me\n[RS232]\nPort=COM1\n\n[Other]\nx=1\n");
  const ProfileFile profile(path_);
  // The line takes the caller's spelling of the key, so Port= becomes PORT=, while the section
  // header stays as it was.
  ASSERT_TRUE(profile.WriteString("rs232", "PORT", "/dev/ttyUSB0"));
  // A new key goes in before the blank line that ends its section.
  ASSERT_TRUE(profile.WriteString("RS232", "Delay", "100"));
  ASSERT_TRUE(profile.WriteString("NewWork", "IP", "127.0.0.1"));
  EXPECT_EQ(Read(),
            "; keep me\n[RS232]\nPORT=/dev/ttyUSB0\nDelay=100\n\n[Other]\nx=1\n"
            "[NewWork]\nIP=127.0.0.1\n");
  EXPECT_EQ(profile.GetString("RS232", "Port", ""), "/dev/ttyUSB0");
  EXPECT_EQ(profile.GetInt("RS232", "Delay", 50), 100);
}

TEST_F(ProfileFileTest, CreatesTheFileAndReportsAnUnwritableOne) {
  const ProfileFile fresh(path_);
  ASSERT_TRUE(fresh.WriteString("Communications", "Type", "3"));
  EXPECT_EQ(Read(), "[Communications]\nType=3\n");
  // The parent folder is not created for the caller, so the write reports false.
  const ProfileFile nowhere((dir_ / "no-such-dir" / "x.ini").string());
  EXPECT_FALSE(nowhere.WriteString("Communications", "Type", "3"));
}

}  // namespace
}  // namespace kestro
