// The Communication page over a settings file that the user (or something else) has mangled:
// it opens with what it can read and a Connection's write keeps everything else.

#include "tests/pages/communication/CommunicationFixture.h"

namespace kestro::test {
namespace {

TEST_F(CommunicationFixture, AMangledSettingsFileOpensThePageAndKeepsItsOtherLines) {
  const std::string binary("\x00\xFF\x01[\x00]=\r\x80", 9);
  const std::string megabyte = "Notes=" + std::string(1 << 20, 'n');
  const std::string others = binary + "\n" + megabyte + "\n";
  // No line end after the last line.
  WriteSettings(others + "[Communications]\nType=3\n[NewWork]\nIP=10.0.0.9\nPort=" +
                std::string(100000, '7'));
  OpenPage();
  EXPECT_TRUE(Control<QRadioButton>(kRadioNetWork)->isChecked());
  EXPECT_EQ(Address(), "10.0.0.9");
  EXPECT_TRUE(Control<QLineEdit>(kPortEdit)->text().startsWith("777"));  // as far as it holds

  Control<QLineEdit>(kPortEdit)->setText("8000");
  page_->SaveLinkSettings();
  const std::string after = ReadSettings();
  EXPECT_TRUE(after.rfind(others, 0) == 0) << "the lines before the tool's own are kept";
  EXPECT_NE(after.find("[NewWork]\nIP=10.0.0.9\nPort=8000\n"), std::string::npos);
  EXPECT_NE(after.find("[RS232]\nPort=/dev/ttyUSB0\n"), std::string::npos);

  pages_.clear();
  OpenPage();
  EXPECT_TRUE(Control<QRadioButton>(kRadioNetWork)->isChecked());
  EXPECT_EQ(Control<QLineEdit>(kPortEdit)->text(), "8000");
}

TEST_F(CommunicationFixture, ASettingsFileThatIsAFolderGivesTheDefaultsAndStaysAFolder) {
  std::filesystem::create_directory(settingsPath_);
  OpenPage();
  EXPECT_TRUE(Control<QRadioButton>(kRadioRs232)->isChecked());
  EXPECT_EQ(Address(), "192.168.2.1");
  page_->SaveLinkSettings();
  EXPECT_TRUE(std::filesystem::is_directory(settingsPath_));
}

}  // namespace
}  // namespace kestro::test
