// Connection, Disconnect and "Read  Config" on the Communication page, against kestro-sim over
// loopback TCP and over its pseudo-terminal.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "app/CKestroSetupDlg.h"
#include "config/FactoryBlock.h"
#include "link/CMyRs232.h"
#include "link/CMyWinSocket.h"
#include "shell/ShellStrings.h"
#include "shell/StartupOptions.h"
#include "tests/pages/support/ClosedLoopbackPort.h"
#include "tests/pages/support/SimSheetFixture.h"

namespace kestro::test {
namespace {

class ConnectRead : public SimSheetFixture {
 protected:
  // The block each reply carried: reply bytes 3 on, as many as the block holds.
  Bytes SentBlock(const std::string& command, std::size_t size) const {
    for (const SimLogFrame& frame : sim_->Sent()) {
      if (frame.command == command && frame.bytes.size() >= 3 + size) {
        return Bytes(frame.bytes.begin() + 3, frame.bytes.begin() + 3 + size);
      }
    }
    return {};
  }
  template <typename Block>
  static Bytes Stored(const Block& block) {
    return Bytes(block.bytes.begin(), block.bytes.end());
  }

  void ExpectAllThreeBlocksStored() const {
    EXPECT_EQ(Stored(sheet_.GetFactoryBlock()), SentBlock("RF", FactoryBlock::kSize));
    EXPECT_EQ(Stored(sheet_.GetWorkBlock()), SentBlock("RW", WorkBlock::kSize));
    EXPECT_EQ(Stored(sheet_.GetRadarBlock()), SentBlock("RR", RadarBlock::kSize));
    EXPECT_EQ(sheet_.GetActivePage(), radarPage_);
  }
  void ExpectOnlyMessage(const char* text, const char* caption) const {
    ASSERT_EQ(messages_.messages.size(), 1u);
    EXPECT_EQ(messages_.messages[0].text, text);
    EXPECT_EQ(messages_.messages[0].caption, caption);
  }
  std::string Text(std::size_t i) const { return messages_.messages.at(i).detail.toStdString(); }
  bool Connected() const {
    return !Control<QPushButton>(kConnection)->isEnabled() &&
           Control<QPushButton>(kDisconnect)->isEnabled();
  }
};

TEST_F(ConnectRead, TcpConnectionSendsHelloThenReadConfigStoresTheThreeBlocks) {
  StartSim(SimOptions().DemoFiles(2));
  WriteSettings(TcpSettings(sim_->Port()));
  OpenPage();
  Click(kConnection);
  EXPECT_TRUE(messages_.messages.empty()) << messages_.messages[0].text.toStdString();
  EXPECT_TRUE(Connected());
  ASSERT_NE(dynamic_cast<CMyWinSocket*>(sheet_.CurrentLink()), nullptr);
  EXPECT_NE(ReadSettings().find("Type=3"), std::string::npos);

  Click(kReadConfig);
  ExpectOnlyMessage("Read Config OK", "Echo");
  ExpectAllThreeBlocksStored();

  // "hello" and its zero byte came before the first frame.
  const auto lines = sim_->LogLines();
  const auto hello = std::find(lines.begin(), lines.end(), "hello");
  const auto firstFrame = std::find_if(lines.begin(), lines.end(),
                                       [](const std::string& l) { return l.starts_with("rx"); });
  ASSERT_NE(hello, lines.end());
  ASSERT_NE(firstFrame, lines.end());
  EXPECT_LT(hello, firstFrame);
  EXPECT_TRUE(firstFrame->starts_with("rx RF "));
}

// The whole program's dialog, driven as a newcomer would: Connection, then "Read  Config". The
// pictures of the Communication and Radar pages after the read go to <build>/screenshots.
TEST_F(ConnectRead, MainDialogReadsTheSignAndShowsItsPages) {
  StartSim(SimOptions());
  WriteSettings(TcpSettings(sim_->Port()));
  CKestroSetupDlg dialog(messages_, QStringLiteral("KestroSetup"),
                         ParseCommandLine({"--settings", settingsPath_}));
  dialog.show();
  CMainSheet& sheet = dialog.Sheet();
  SheetPage* communication = sheet.GetPage(3);
  sheet.SetActivePage(communication);
  FindControl<QPushButton>(communication, kConnection)->click();
  FindControl<QPushButton>(communication, kReadConfig)->click();
  ExpectOnlyMessage("Read Config OK", "Echo");
  EXPECT_EQ(sheet.GetActivePage(), sheet.GetPage(1));

  const QString folder = QStringLiteral(KESTRO_BINARY_DIR "/screenshots");
  QDir().mkpath(folder);
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(folder + "/communication-radar-after-read-config.png"));
  sheet.SetActivePage(communication);
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(folder + "/communication-after-read-config.png"));
}

TEST_F(ConnectRead, SerialConnectionWithTheChosenDelayReadsTheBlocksAndSendsNothingElse) {
  StartSim(SimOptions().Pty());
  WriteSettings("[Communications]\nType=2\n");
  OpenPage({"/dev/ttyS0", sim_->PtyPath()});
  Control<QComboBox>(kPortList)->setCurrentIndex(1);
  Control<QComboBox>(kDelayList)->setCurrentIndex(4);  // "200 ms"
  Click(kConnection);
  ExpectOnlyMessage("Com Open Success", "KestroSetup");
  EXPECT_TRUE(Connected());
  auto* link = dynamic_cast<CMyRs232*>(sheet_.CurrentLink());
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->Delay(), 200);

  messages_.messages.clear();
  Click(kReadConfig);
  ExpectOnlyMessage("Read Config OK", "Echo");
  ExpectAllThreeBlocksStored();

  // Only the three requests and their replies: no greeting on a serial line.
  std::vector<std::string> kinds;
  for (const std::string& line : sim_->LogLines()) kinds.push_back(line.substr(0, line.find(' ')));
  EXPECT_EQ(kinds, (std::vector<std::string>{"rx", "tx", "rx", "tx", "rx", "tx"}));
  ASSERT_EQ(sim_->Received().size(), 3u);
  EXPECT_EQ(sim_->Received()[0].command, "RF");

  // Disconnect leaves the port open: the link still reaches the sign.
  Click(kDisconnect);
  messages_.messages.clear();
  Click(kReadConfig);
  ExpectOnlyMessage("Read Config OK", "Echo");
}

TEST_F(ConnectRead, ReadConfigAfterDisconnectFailsOnceAndStoresNothing) {
  StartSim(SimOptions());
  // A port text above 65535 connects to its low 16 bits.
  WriteSettings("[Communications]\nType=3\n[NewWork]\nIP=127.0.0.1\nPort=" +
                std::to_string(sim_->Port() + 65536) + "\n");
  OpenPage();
  Click(kConnection);
  ASSERT_TRUE(Connected());
  const SocketHandle closed = dynamic_cast<CMyWinSocket&>(*sheet_.CurrentLink()).Socket();
  Click(kDisconnect);
  EXPECT_FALSE(Connected());
  EXPECT_TRUE(Control<QPushButton>(kConnection)->isEnabled());

  // The system hands the closed descriptor's number to the next socket; the link must not send
  // on it (here it would reach the sign and the read would succeed). It hands out the lowest
  // free number, so any lower one another thread freed meanwhile is taken first.
  std::vector<OwnedSocket> lower;
  for (;;) {
    OwnedSocket probe(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!probe.Valid() || probe.Get() >= closed) break;
    lower.push_back(std::move(probe));
  }
  OwnedSocket other(ConnectTcp({127, 0, 0, 1}, sim_->Port()));
  ASSERT_TRUE(other.Valid());
  EXPECT_EQ(other.Get(), closed);
  Click(kReadConfig);
  ExpectOnlyMessage("Read Config Error", "Waring");
  EXPECT_EQ(Stored(sheet_.GetFactoryBlock()), Bytes(FactoryBlock::kSize, 0));
  EXPECT_EQ(Stored(sheet_.GetWorkBlock()), Bytes(WorkBlock::kSize, 0));
  EXPECT_EQ(Stored(sheet_.GetRadarBlock()), Bytes(RadarBlock::kSize, 0));
  EXPECT_TRUE(sim_->Received().empty());
}

TEST_F(ConnectRead, FailingWorkBlockKeepsTheNewFactoryBlockOnly) {
  StartSim(SimOptions().Fault("silent@RW"));
  WriteSettings(TcpSettings(sim_->Port()));
  OpenPage();
  Click(kConnection);
  Click(kReadConfig);
  ExpectOnlyMessage("Read Config Error", "Waring");
  const Bytes factory = SentBlock("RF", FactoryBlock::kSize);
  ASSERT_EQ(factory.size(), FactoryBlock::kSize);
  EXPECT_EQ(Stored(sheet_.GetFactoryBlock()), factory);
  EXPECT_EQ(Stored(sheet_.GetWorkBlock()), Bytes(WorkBlock::kSize, 0));
  EXPECT_EQ(Stored(sheet_.GetRadarBlock()), Bytes(RadarBlock::kSize, 0));
  for (const SimLogFrame& frame : sim_->Received()) EXPECT_NE(frame.command, "RR");
  // The sign answered "RF": it is powered and on this address, so no advice on what to check.
  EXPECT_FALSE(messages_.messages[0].detail.contains("Nothing answered")) << Text(0);
}

// Waits out the socket link's three attempts on "RF" (about 2.3 seconds).
TEST_F(ConnectRead, ASignThatAnswersNothingGetsTheAdviceOfWhatToCheck) {
  StartSim(SimOptions().Fault("silent"));
  WriteSettings(TcpSettings(sim_->Port()));
  OpenPage();
  Click(kConnection);
  Click(kReadConfig);
  ExpectOnlyMessage("Read Config Error", "Waring");
  EXPECT_TRUE(messages_.messages[0].detail.contains(
      QString::fromStdString("Nothing answered on 127.0.0.1 port " + std::to_string(sim_->Port()) +
                             ": check that it is the sign's address, that the sign is powered, "
                             "and that its link is set to the same speed (57600 baud, 8E1).")))
      << Text(0);
}

TEST_F(ConnectRead, FailedTcpConnectionSaysWhereAndWhyAndStillInstallsTheLink) {
  const std::uint16_t port = ClosedLoopbackPort();
  WriteSettings(TcpSettings(port));
  OpenPage();
  Click(kConnection);
  ExpectOnlyMessage(
      ("Cannot connect to 127.0.0.1 port " + std::to_string(port) + ": Connection refused").c_str(),
      "KestroSetup");
  EXPECT_TRUE(Control<QPushButton>(kConnection)->isEnabled());
  EXPECT_FALSE(Control<QPushButton>(kDisconnect)->isEnabled());
  auto* link = dynamic_cast<CMyWinSocket*>(sheet_.CurrentLink());
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->Socket(), kInvalidSocket);
  EXPECT_NE(ReadSettings().find("Port=" + std::to_string(port)), std::string::npos);
}

TEST_F(ConnectRead, SerialPortThatCannotBeOpenedInstallsALinkWithoutAHandle) {
  const std::string missing = (folder_ / "ttyUSB9").string();
  WriteSettings("[RS232]\nPort=" + missing + "\n");
  OpenPage({missing});
  Click(kConnection);
  ExpectOnlyMessage("Com Open Failed", "KestroSetup");
  EXPECT_NE(dynamic_cast<CMyRs232*>(sheet_.CurrentLink()), nullptr);
  EXPECT_TRUE(Control<QPushButton>(kConnection)->isEnabled());
  EXPECT_NE(ReadSettings().find("Port=" + missing), std::string::npos);

  messages_.messages.clear();
  Click(kReadConfig);
  ExpectOnlyMessage("Read Config Error", "Waring");

  // Disconnect with no socket says so on standard output and still resets the buttons.
  Control<QPushButton>(kDisconnect)->setEnabled(true);
  Control<QPushButton>(kConnection)->setEnabled(false);
  ::testing::internal::CaptureStdout();
  page_->OnDisconnect();
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(out,
            "=CRITICAL= | closesocket() call failed w/socket = [0xFFFFFFFF]. "
            "WSAGetLastError=[9]\n");
  EXPECT_TRUE(Control<QPushButton>(kConnection)->isEnabled());
  EXPECT_FALSE(Control<QPushButton>(kDisconnect)->isEnabled());
}

TEST_F(ConnectRead, BluetoothWithoutFoundDevicesAndReadWithoutLinkSendNothing) {
  WriteSettings("[Communications]\nType=1\n");
  OpenPage();
  messages_.messages.clear();
  Click(kReadConfig);
  ExpectOnlyMessage(kNoLinkText, "KestroSetup");

  // An earlier link goes; no new one comes and nothing is written.
  sheet_.InstallLink(std::make_unique<CMyWinSocket>());
  messages_.messages.clear();
  Click(kConnection);
  ExpectOnlyMessage("Please Find Kestro", "KestroSetup");
  EXPECT_EQ(sheet_.CurrentLink(), nullptr);
  EXPECT_EQ(ReadSettings(), "[Communications]\nType=1\n");
}

}  // namespace
}  // namespace kestro::test
