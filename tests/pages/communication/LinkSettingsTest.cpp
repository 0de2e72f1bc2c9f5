// The Communication page and its settings file: what page creation reads and shows, what a
// Connection writes, and where the file lives.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "app/CKestroSetupDlg.h"
#include "pages/communication/SettingsFilePath.h"
#include "shell/StartupOptions.h"
#include "tests/pages/communication/CommunicationFixture.h"
#include "tests/support/PtyPair.h"

namespace kestro::test {
namespace {

// One stored file and everything the page must show after reading it. A row spells out the
// controls its file does not mention as well, so a value in one section is also shown to leave the
// defaults of the others alone.
struct StoredCase {
  const char* name;
  std::optional<std::string> file;  // none: no settings file at all
  int checkedRadio;                 // 0: none checked
  // Kept apart from checkedRadio because the two can differ: with Type=0 or Type=7 no radio button
  // is checked, yet the page works as BlueTooth.
  HostType hostType;
  int shownRow;      // a control of the rows the page shows
  const char* port;  // the serial port list's text ("" = blank)
  const char* delay;
  const char* address;
  const char* networkPort;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const StoredCase& c, std::ostream* os) {
  *os << c.name;
}

const StoredCase kStoredCases[] = {
    {"NoFile", std::nullopt, kRadioRs232, HostType::Rs232, kPortList, "/dev/ttyUSB0", "50 ms",
     "192.168.2.1", "8000"},
    {"Type3", "[Communications]\nType=3\n", kRadioNetWork, HostType::NetWork, kAddressField,
     "/dev/ttyUSB0", "50 ms", "192.168.2.1", "8000"},
    {"Type0", "[Communications]\nType=0\n", 0, HostType::BlueTooth, kDeviceList, "/dev/ttyUSB0",
     "50 ms", "192.168.2.1", "8000"},
    {"Type7", "[Communications]\nType=7\n", 0, HostType::BlueTooth, kRadioList, "/dev/ttyUSB0",
     "50 ms", "192.168.2.1", "8000"},
    {"Delay75", "[RS232]\nDelay=75\n", kRadioRs232, HostType::Rs232, kDelayList, "/dev/ttyUSB0",
     "1450 ms", "192.168.2.1", "8000"},
    {"Delay100", "[RS232]\nDelay=100\n", kRadioRs232, HostType::Rs232, kDelayList, "/dev/ttyUSB0",
     "100 ms", "192.168.2.1", "8000"},
    {"PortAbsentFirstDevice", "[RS232]\nDelay=200\n", kRadioRs232, HostType::Rs232, kPortList,
     "/dev/ttyUSB0", "200 ms", "192.168.2.1", "8000"},
    {"PortPresent", "[rs232]\nport = /dev/ttyUSB1\n", kRadioRs232, HostType::Rs232, kPortList,
     "/dev/ttyUSB1", "50 ms", "192.168.2.1", "8000"},
    {"PortNotPresent", "[RS232]\nPort=/dev/ttyUSB7\n", kRadioRs232, HostType::Rs232, kPortList, "",
     "50 ms", "192.168.2.1", "8000"},
    {"PortOtherCase", "[RS232]\nPort=/DEV/TTYUSB1\n", kRadioRs232, HostType::Rs232, kPortList, "",
     "50 ms", "192.168.2.1", "8000"},
    {"Ip10Dot1", "[NewWork]\nIP=10.1\nPort=9001\n", kRadioRs232, HostType::Rs232, kPortList,
     "/dev/ttyUSB0", "50 ms", "10.0.0.1", "9001"},
    {"IpAbc", "[NewWork]\nIP=abc\n", kRadioRs232, HostType::Rs232, kPortList, "/dev/ttyUSB0",
     "50 ms", "0.0.0.0", "8000"},
    {"Ip300", "[NewWork]\nIP=300.1.2.3\nPort=70000\n", kRadioRs232, HostType::Rs232, kPortList,
     "/dev/ttyUSB0", "50 ms", "44.1.2.3", "70000"},
};

class StoredSettings : public CommunicationFixture,
                       public ::testing::WithParamInterface<StoredCase> {};

// The file has to be written before OpenPage(), since the page reads it while it is created. A row
// without a file writes none, which differs from an empty file.
TEST_P(StoredSettings, PageCreationShowsThem) {
  const StoredCase& c = GetParam();
  if (c.file) WriteSettings(*c.file);
  CCommunication& page = OpenPage();

  for (int radio : {kRadioBlueTooth, kRadioRs232, kRadioNetWork}) {
    // A checkedRadio of 0 equals none of the three control ids, so in those rows each button must
    // be unchecked.
    EXPECT_EQ(Control<QRadioButton>(radio)->isChecked(), radio == c.checkedRadio) << radio;
  }
  EXPECT_EQ(page.GetHostType(), c.hostType);
  EXPECT_TRUE(Shown(c.shownRow));
  // Exactly one host type's rows are shown.
  EXPECT_EQ(Shown(kDeviceList), c.hostType == HostType::BlueTooth);
  EXPECT_EQ(Shown(kDelayList), c.hostType == HostType::Rs232);
  EXPECT_EQ(Shown(kPortEdit), c.hostType == HostType::NetWork);
  // The host label belongs to two host types, BlueTooth and Rs232, so it is tested by what hides
  // it.
  EXPECT_EQ(Shown(kHostLabel), c.hostType != HostType::NetWork);

  EXPECT_EQ(Control<QComboBox>(kPortList)->currentText().toStdString(), c.port);
  EXPECT_EQ(Control<QComboBox>(kDelayList)->currentText().toStdString(), c.delay);
  EXPECT_EQ(Address(), c.address);
  EXPECT_EQ(Control<QLineEdit>(kPortEdit)->text().toStdString(), c.networkPort);
  EXPECT_FALSE(Control<QPushButton>(kDisconnect)->isEnabled());
  EXPECT_TRUE(Control<QPushButton>(kConnection)->isEnabled());
  EXPECT_EQ(Control<QComboBox>(kDelayList)->count(), 30);
  EXPECT_TRUE(messages_.messages.empty());
}

// gtest builds the test names from this, so a row's name must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, StoredSettings, ::testing::ValuesIn(kStoredCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommunicationFixture, SavedSettingsReopenTheSameAndChoosingWritesNothing) {
  OpenPage();
  Control<QRadioButton>(kRadioNetWork)->click();
  Control<QRadioButton>(kRadioRs232)->click();
  EXPECT_FALSE(SettingsExist()) << "choosing a host type writes nothing";

  Control<QComboBox>(kPortList)->setCurrentIndex(1);
  // Index 4 is the entry "200 ms"; the file below gets the bare number, Delay=200.
  Control<QComboBox>(kDelayList)->setCurrentIndex(4);
  auto* field = Control<Ipv4AddressField>(kAddressField);
  field->SetAddress({10, 20, 30, 40});
  field->OctetEdit(2)->clear();  // a blank octet counts as 0
  // The port is stored as typed, without a check that it is a number, and must come back the same.
  Control<QLineEdit>(kPortEdit)->setText("8123x");
  page_->SaveLinkSettings();

  EXPECT_EQ(ReadSettings(),
            "[Communications]\nType=2\n"
            "[BlueTooth]\nHost= \nDevice= \n"
            "[RS232]\nPort=/dev/ttyUSB1\nDelay=200\n"
            "[NewWork]\nIP=10.20.0.40\nPort=8123x\n");

  // A second run of the tool.
  pages_.clear();
  OpenPage();
  EXPECT_TRUE(Control<QRadioButton>(kRadioRs232)->isChecked());
  EXPECT_EQ(Control<QComboBox>(kPortList)->currentText(), "/dev/ttyUSB1");
  EXPECT_EQ(Control<QComboBox>(kDelayList)->currentText(), "200 ms");
  EXPECT_EQ(Address(), "10.20.0.40");
  EXPECT_EQ(Control<QLineEdit>(kPortEdit)->text(), "8123x");

  // A delay typed without a blank is written empty and reads back as 0 ms.
  Control<QComboBox>(kDelayList)->setEditText("75");
  page_->SaveLinkSettings();
  EXPECT_NE(ReadSettings().find("Delay=\n"), std::string::npos);
  pages_.clear();
  OpenPage();
  EXPECT_EQ(Control<QComboBox>(kDelayList)->currentText(), "0 ms");
}

TEST_F(CommunicationFixture, PortListFollowsTheDevicesAndKeepsTheSelectionWhileItIsThere) {
  WriteSettings("[RS232]\nPort=/dev/ttyUSB1\n");
  OpenPage();
  auto* list = Control<QComboBox>(kPortList);
  ASSERT_EQ(list->currentText(), "/dev/ttyUSB1");

  ports_ = {"/dev/ttyS0", "/dev/ttyUSB1", "/dev/ttyACM0"};
  Control<QRadioButton>(kRadioRs232)->click();  // choosing Rs232 enumerates afresh
  EXPECT_EQ(list->count(), 3);
  EXPECT_EQ(list->currentText(), "/dev/ttyUSB1");

  ports_ = {"/dev/ttyS0"};  // the adapter was unplugged; the list is enumerated when opened
  // Opening the popup is what refreshes the list here, without a click on the radio button; it is
  // closed again at once because just the refresh matters.
  list->showPopup();
  list->hidePopup();
  EXPECT_EQ(list->count(), 1);
  // With its device gone the selection becomes empty. It must not slide to /dev/ttyS0, or a
  // Connection would open a device the user never chose.
  EXPECT_EQ(list->currentIndex(), -1);
}

TEST_F(CommunicationFixture, PortListShowsWhatIsKnownWhileThePathIsKeptAndOpened) {
  PtyPair pty;
  ASSERT_TRUE(pty.Ok());
  SerialPortEntry uart{"/dev/ttyS0", "serial port (16550A UART)", "", std::nullopt, false};
  SerialPortEntry adapter{"/dev/ttyUSB0", "FTDI FT232R USB UART (USB 0403:6001)",
                          "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART-if00-port0",
                          UsbSerialInfo{0x0403, 0x6001, "FTDI", "FT232R USB UART", "", "", ""},
                          false};
  // This entry uses the path of a real pseudo-terminal, so the Connection below can succeed. The
  // other two are listed but not opened here, so they need not exist on the machine running the
  // test.
  SerialPortEntry simulator{pty.SlavePath(), "simulated sign (kestro-sim, pid 7)", "", std::nullopt,
                            true};
  described_ = {uart, adapter, simulator};
  WriteSettings("[Communications]\nType=2\n[RS232]\nPort=/dev/ttyUSB0\n");
  OpenPage();

  auto* list = Control<QComboBox>(kPortList);
  // Fatal on a mismatch, because the checks below address the entries by index.
  ASSERT_EQ(list->count(), 3);
  // The file stores just /dev/ttyUSB0, yet the entry with the longer text is selected: the match
  // is made on the path and not on what the list displays.
  EXPECT_EQ(list->currentText(),
            QString::fromUtf8("/dev/ttyUSB0 \u2014 FTDI FT232R USB UART (USB 0403:6001)"));
  EXPECT_EQ(list->itemData(1, Qt::ToolTipRole).toString(),
            "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART-if00-port0");
  EXPECT_EQ(list->itemText(2).toStdString(), pty.SlavePath() + " \u2014 " + simulator.description);

  // The simulator is chosen: its path is what opens and what the settings file keeps.
  list->setCurrentIndex(2);
  Click(kConnection);
  ASSERT_EQ(messages_.messages.size(), 1u);
  EXPECT_EQ(messages_.messages[0].text, "Com Open Success");
  // The line end right after the path is part of the search, so the check fails if the description
  // is written along with it.
  EXPECT_NE(ReadSettings().find("Port=" + pty.SlavePath() + "\n"), std::string::npos)
      << ReadSettings();

  pages_.clear();
  OpenPage();
  // The stored path leads back to the simulator's entry, though its displayed text is different.
  EXPECT_EQ(Control<QComboBox>(kPortList)->currentIndex(), 2);
}

TEST(SettingsFilePath, BesideTheExecutableOrInTheUsersConfigurationFolder) {
  struct Case {
    bool writable;
    const char* xdg;
    const char* home;
    const char* expect;
  };
  // The rows follow the order of preference. A writable program folder wins even when both
  // variables are set; then comes an absolute XDG folder, then .config under the home folder. A
  // relative XDG value is passed over, and with neither variable set the result is an empty path.
  const Case cases[] = {
      {true, "/xdg", "/home/tech", "/opt/kestro/DunlinSetup.INI"},
      {false, "/xdg", "/home/tech", "/xdg/KestroSetup/DunlinSetup.INI"},
      {false, "relative/xdg", "/home/tech", "/home/tech/.config/KestroSetup/DunlinSetup.INI"},
      {false, nullptr, "/home/tech", "/home/tech/.config/KestroSetup/DunlinSetup.INI"},
      {false, nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    // Writability and both variables are passed in as arguments, so the cases need neither a real
    // /opt/kestro nor a changed environment.
    EXPECT_EQ(ChooseSettingsFilePath("/opt/kestro", c.writable, c.xdg, c.home).string(), c.expect);
  }
}

TEST_F(CommunicationFixture, SettingsOptionOfTheProgramNamesTheFile) {
  WriteSettings("[Communications]\nType=3\n[NewWork]\nIP=127.0.0.9\n");
  const StartupOptions options = ParseCommandLine({"--settings", settingsPath_});
  // The test builds the program's own dialog instead of using the fixture's page, so that the
  // option is followed from the command line down to the page.
  CKestroSetupDlg dialog(messages_, QStringLiteral("KestroSetup"), options);
  // The page is looked up by its position, so reordering the sheet's pages needs a change here. A
  // page of another type gives a null pointer, which the next line catches.
  auto* page = qobject_cast<CCommunication*>(dialog.Sheet().GetPage(3));
  ASSERT_NE(page, nullptr);
  dialog.Sheet().SetActivePage(page);
  EXPECT_EQ(page->SettingsFile(), settingsPath_);
  EXPECT_EQ(page->GetHostType(), HostType::NetWork);
  EXPECT_EQ(FormatIpv4(FindControl<Ipv4AddressField>(page, kAddressField)->Address()), "127.0.0.9");
}

}  // namespace
}  // namespace kestro::test
