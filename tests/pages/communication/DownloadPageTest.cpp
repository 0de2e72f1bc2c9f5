// "Store Path" and "DownLoad" on the Communication page against kestro-sim over loopback TCP:
// the bars and messages of a download, Cancel, and closing the window while it runs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "shell/ShellStrings.h"
#include "tests/pages/support/SimSheetFixture.h"
#include "tests/support/FileContent.h"

namespace kestro::test {
namespace {

namespace fs = std::filesystem;

// Runs downloads against a simulator that serves a temporary folder, so a test sees both ends:
// what is left in signData_ and what arrived in out_. Tests of a running download call Put for
// each file, then Connect, which starts the simulator, opens and connects the page and picks the
// store folder, and then click DownLoad. That click returns only when the download is over, so
// whatever must happen in the middle hangs on the valueChanged signal of a progress bar.
// originals_ keeps each file's content for the comparison, since a copied file disappears from the
// sign.
class DownloadPage : public SimSheetFixture {
 protected:
  void Put(const std::string& name, std::size_t size) {
    // The right side is evaluated before originals_[name] adds its entry, so the first file gets
    // the number 1 and the second 2, and two files of the same size are not made from the same
    // arguments.
    originals_[name] = ContentPattern(size, static_cast<std::uint8_t>(originals_.size() + 1));
    std::ofstream(signData_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(originals_[name].data()),
               static_cast<std::streamsize>(size));
  }
  // The sign with its files, the page connected to it, the store path chosen.
  void Connect(SimOptions options = {}) {
    // A fatal failure inside StartSim returns only from StartSim; this wrapper makes Connect
    // return too, before it uses sim_.
    ASSERT_NO_FATAL_FAILURE(StartSim(options.Data(signData_.Path().string())));
    WriteSettings(TcpSettings(sim_->Port()));
    OpenPage();
    sheet_.resize(660, 400);
    // Later steps need a window on screen: the picture, the simulated mouse clicks and the
    // closing.
    sheet_.show();
    Click(kConnection);
    // A TCP connection that succeeds shows no box, so any message here means it failed. The list
    // also has to be empty for Texts() to hold the download's messages alone.
    ASSERT_TRUE(messages_.messages.empty());
    messages_.folderAnswer = QString::fromStdString(out_.Path().string());
    Click(kStorePath);
  }
  // Found by object name, unlike the controls that Control() looks up by number.
  QPushButton* CancelButton() const {
    return page_->findChild<QPushButton*>(QStringLiteral("cancelDownload"));
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& m : messages_.messages) {
      texts.push_back(m.caption.toStdString() + ": " + m.text.toStdString());
    }
    return texts;
  }
  // The simulator works on the files in signData_ themselves, so a file removed over the link is
  // gone from this folder.
  bool OnSign(const std::string& name) const { return fs::exists(signData_ / name); }
  bool Sent(const std::string& command) const {
    for (const auto& frame : sim_->Received()) {
      if (frame.command == command) return true;
    }
    return false;
  }
  void ExpectCopied(const std::string& name) const {
    // at() throws for a name that was not given to Put, so a mistyped name fails the test.
    EXPECT_EQ(ReadLocalFile(out_ / name), originals_.at(name)) << name;
  }
  bool ProgressShown() const {
    return Shown(kFileBar) && Shown(kTotalBar) && Shown(kFileLabel) && Shown(kTotalLabel) &&
           !CancelButton()->isHidden();
  }
  // Not the opposite of ProgressShown: both ask for all five controls, so a mix of shown and
  // hidden ones fails either check.
  bool ProgressHidden() const {
    return !Shown(kFileBar) && !Shown(kTotalBar) && !Shown(kFileLabel) && !Shown(kTotalLabel) &&
           CancelButton()->isHidden();
  }

  TempFolder signData_{"kestro-sign-data"};
  TempFolder out_{"kestro-download"};
  std::map<std::string, Bytes> originals_;
};

TEST_F(DownloadPage, StorePathTakesTheChosenFolderAndACancelEmptiesIt) {
  OpenPage();
  messages_.folderAnswer = QStringLiteral("/media/usb/traffic");
  Click(kStorePath);
  EXPECT_EQ(Control<QLineEdit>(kStoreFolder)->text(), "/media/usb/traffic");
  EXPECT_EQ(messages_.folderTitles, (std::vector<QString>{QStringLiteral("Select Store Path")}));
  // Without a value the answer counts as a cancelled folder dialog.
  messages_.folderAnswer.reset();
  Click(kStorePath);
  EXPECT_EQ(Control<QLineEdit>(kStoreFolder)->text(), "");
}

TEST_F(DownloadPage, NothingIsSentWithoutAFolderOrALink) {
  OpenPage();
  // Both the folder and the link are absent here, and the message is about the folder, so that is
  // checked first.
  Click(kDownLoad);
  ASSERT_EQ(messages_.messages.size(), 1u);
  EXPECT_EQ(messages_.messages[0].text, "Please specify a directory");
  EXPECT_EQ(messages_.messages[0].caption, "KestroSetup");
  messages_.folderAnswer = QString::fromStdString(out_.Path().string());
  Click(kStorePath);
  Click(kDownLoad);  // no Connection yet
  ASSERT_EQ(messages_.messages.size(), 2u);
  EXPECT_EQ(messages_.messages[1].text, QString::fromUtf8(kNoLinkText));
  EXPECT_TRUE(ProgressHidden());
}

TEST_F(DownloadPage, ThreeFilesMoveTheBarsAndEndWithOk) {
  Put("DAT00001.CSV", 1100);
  Put("DAT00002.CSV", 0);
  Put("DAT00003.CSV", 300);
  // Not picked up by the download: it stays on the sign and is not among the three files of the
  // record.
  Put("LOG.TXT", 20);
  Connect();
  // Percent of files finished, rounded down: 1 of 3 gives 33 and 2 of 3 gives 66.
  std::vector<int> totals;
  // Percent of the current file, rounded down, after each stretch of 512 bytes: of 1100 bytes, 512
  // give 46, 1024 give 93 and the rest 100. The 300 bytes of the last file fit in one stretch and
  // go straight to 100.
  std::vector<int> fileValues;
  bool shownWhileRunning = true;
  auto* totalBar = Control<QProgressBar>(kTotalBar);
  auto* fileBar = Control<QProgressBar>(kFileBar);
  const QString folder = QStringLiteral(KESTRO_BINARY_DIR "/screenshots");
  QDir().mkpath(folder);
  QObject::connect(totalBar, &QProgressBar::valueChanged, [&](int v) {
    totals.push_back(v);
    // Once false it stays false, so a single step with one of the controls hidden fails the check
    // at the end.
    shownWhileRunning = shownWhileRunning && ProgressShown();
    if (v == 33) {
      EXPECT_TRUE(sheet_.grab().save(folder + "/communication-download-running.png"));
    }
  });
  QObject::connect(fileBar, &QProgressBar::valueChanged, [&](int v) { fileValues.push_back(v); });
  Click(kDownLoad);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Echo: Data DownLoad OK"}));
  // 0 after the first file too, which the empty bar already showed.
  EXPECT_EQ(totals, (std::vector<int>{33, 66, 100}));
  // Each file ends at 100, the empty one too (the empty bar at each start sends no signal).
  EXPECT_EQ(fileValues, (std::vector<int>{46, 93, 100, 100, 100}));
  EXPECT_TRUE(shownWhileRunning);
  EXPECT_TRUE(ProgressHidden());
  for (const char* name : {"DAT00001.CSV", "DAT00002.CSV", "DAT00003.CSV"}) {
    ExpectCopied(name);
    EXPECT_FALSE(OnSign(name));
  }
  EXPECT_TRUE(OnSign("LOG.TXT"));
  // The closing box names the record, which names this program and the link.
  const std::string detail = messages_.messages.back().detail.toStdString();
  ASSERT_TRUE(detail.starts_with("Record: kestro-download-")) << detail;
  // Takes the name from behind the eight characters of "Record: " up to the first comma.
  const std::string jsonName = detail.substr(8, detail.find(", ") - 8);
  std::ifstream in(out_ / jsonName);
  // With exceptions turned off, text that does not parse gives a discarded value, which the next
  // check reports with the file's name.
  const auto record = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(record.is_discarded()) << jsonName;
  EXPECT_EQ(record["program"], "KestroSetup");
  EXPECT_EQ(record["link"]["kind"], "tcp");
  EXPECT_EQ(record["link"]["address"], "127.0.0.1:" + std::to_string(sim_->Port()));
  EXPECT_EQ(record["files"].size(), 3u);
}

TEST_F(DownloadPage, AFailedStretchShowsBothMessagesAndKeepsTheFileOnTheSign) {
  Put("DAT00001.CSV", 2000);
  // The stretch from byte 512 on fails, so exactly the first 512 bytes reach the .part file.
  Connect(SimOptions().Fault("read-fail:512@DAT00001.CSV"));
  Click(kDownLoad);
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "Waring: Read Config Error",
                         "Echo: start 1024 - read 512.error: step 1   :DAT00001.CSV"}));
  EXPECT_TRUE(OnSign("DAT00001.CSV"));
  EXPECT_EQ(ReadLocalFile(out_ / "DAT00001.CSV.part").size(), 512u);
  EXPECT_FALSE(Sent("FD"));
  EXPECT_TRUE(ProgressHidden());
  // Under the last box: the partial copy left behind and the record.
  const std::string detail = messages_.messages.back().detail.toStdString();
  EXPECT_NE(
      detail.find("A partial copy stays in DAT00001.CSV.part (the file is still on the sign)."),
      std::string::npos)
      << detail;
  EXPECT_NE(detail.find("Record: kestro-download-"), std::string::npos) << detail;
}

// Cancel is pressed as the bar shows the first stretch of the second file; a click on
// "Read  Config" meanwhile does nothing.
TEST_F(DownloadPage, CancelIsTheOneControlThatTakesInputWhileItRuns) {
  Put("DAT00001.CSV", 100);
  Put("DAT00002.CSV", 2000);
  Put("DAT00003.CSV", 100);
  Connect();
  auto* fileBar = Control<QProgressBar>(kFileBar);
  int clicks = 0;
  QObject::connect(fileBar, &QProgressBar::valueChanged, [&](int v) {
    // 512 of 2000 is 25.6 percent, rounded down to 25. The first file has only 100 bytes and jumps
    // to 100, so 25 can only come from the second. The counter keeps the clicks to one round.
    if (v == 25 && clicks++ == 0) {  // 512 of 2000 bytes
      // A simulated mouse press is delivered as an event like a user's, whereas click() would
      // trigger the button directly and show nothing about input being held back. It comes before
      // Cancel, while the download is still meant to go on.
      QTest::mouseClick(Control<QPushButton>(kReadConfig), Qt::LeftButton);
      QTest::mouseClick(CancelButton(), Qt::LeftButton);
    }
  });
  Click(kDownLoad);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Echo: Download cancelled: 1 of 3 files copied."}));
  ExpectCopied("DAT00001.CSV");
  EXPECT_FALSE(OnSign("DAT00001.CSV"));
  EXPECT_TRUE(OnSign("DAT00002.CSV"));
  EXPECT_TRUE(OnSign("DAT00003.CSV"));
  // The bars follow the download step by step: no second stretch was asked for yet.
  EXPECT_EQ(ReadLocalFile(out_ / "DAT00002.CSV.part").size(), 512u);
  EXPECT_FALSE(Sent("RW"));  // the download reads "RF" itself; "Read  Config" would go on
  EXPECT_TRUE(ProgressHidden());
}

// Closing the window halfway through the first file; the question is answered as given.
void CloseHalfway(CMainSheet& sheet, QProgressBar* fileBar, const std::function<void()>& download) {
  int closes = 0;
  QObject::connect(fileBar, &QProgressBar::valueChanged, [&](int v) {
    // 1500 bytes pass through 34 and 68 on the way to 100. The counter lets only the first of them
    // close the window; otherwise a user who stays would be asked a second time.
    if (v > 0 && v < 100 && closes++ == 0) sheet.close();
  });
  download();
}

TEST_F(DownloadPage, ClosingTheWindowWhileItRunsAsksAndStopsWhenTheUserGoesOn) {
  Put("DAT00001.CSV", 1500);
  Put("DAT00002.CSV", 100);
  Connect();
  // Yes to the question: the download stops and the window then closes. The half-copied file does
  // not count, hence 0 of 2.
  messages_.askAnswer = true;
  CloseHalfway(sheet_, Control<QProgressBar>(kFileBar), [this] { Click(kDownLoad); });
  ASSERT_EQ(messages_.questions.size(), 1u);
  EXPECT_EQ(messages_.questions[0].caption, "KestroSetup");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Echo: Download cancelled: 0 of 2 files copied."}));
  EXPECT_TRUE(OnSign("DAT00001.CSV"));
  EXPECT_TRUE(OnSign("DAT00002.CSV"));
  EXPECT_FALSE(sheet_.isVisible());
}

TEST_F(DownloadPage, ClosingTheWindowWhileItRunsAsksAndGoesOnWhenTheUserStays) {
  Put("DAT00001.CSV", 1500);
  Put("DAT00002.CSV", 100);
  Connect();
  // No to the question: the close is dropped, and the same download runs on to its normal end with
  // the window still open.
  messages_.askAnswer = false;
  CloseHalfway(sheet_, Control<QProgressBar>(kFileBar), [this] { Click(kDownLoad); });
  ASSERT_EQ(messages_.questions.size(), 1u);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Echo: Data DownLoad OK"}));
  ExpectCopied("DAT00001.CSV");
  ExpectCopied("DAT00002.CSV");
  EXPECT_TRUE(sheet_.isVisible());
}

}  // namespace
}  // namespace kestro::test
