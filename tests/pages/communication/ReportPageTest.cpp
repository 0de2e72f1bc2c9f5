// "Report..." on the Communication page: the report of the store path's folder written there
// and handed to the desktop to open (a handler of the test's own stands in for the browser),
// and what the page says when there is nothing to report. The end-to-end case downloads from
// kestro-sim first, as a technician would.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QUrl>
#include <filesystem>
#include <fstream>

#include "pages/communication/PageReport.h"
#include "tests/pages/support/SimSheetFixture.h"

namespace kestro::test {
namespace {

namespace fs = std::filesystem;

// Takes the URLs the page asks the desktop to open.
class UrlRecorder : public QObject {
  Q_OBJECT

 public:
  // The handler applies to the whole process and to the "file" scheme. Qt finds the slot by the
  // string "Open" at run time, so renaming the slot without the string still compiles but no URL
  // would arrive.
  UrlRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
  // Removes the process-wide registration together with the object, so that later tests do not
  // send URLs to a recorder that is gone.
  ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

  std::vector<QUrl> opened;

 public slots:
  void Open(const QUrl& url) { opened.push_back(url); }
};

class ReportPage : public SimSheetFixture {
 protected:
  // Found by its object name, unlike the buttons reached through a control id. The result is null
  // if the page has no such button.
  QPushButton* ReportButton() const {
    return page_->findChild<QPushButton*>(QStringLiteral("report"));
  }
  // The answer has to be in place before the click, because the store path button asks for a
  // folder while the click is handled.
  void ChooseFolder(const fs::path& folder) {
    messages_.folderAnswer = QString::fromStdString(folder.string());
    Click(kStorePath);
  }
  // Tests compare the complete list, which checks the wording, the number and the order of the
  // messages in one step.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& m : messages_.messages) texts.push_back(m.text.toStdString());
    return texts;
  }

  // Part of the fixture so that it is registered before a test body runs; a report made by a test
  // is then recorded here and does not start a browser.
  UrlRecorder urls_;
  TempFolder out_{"kestro-report-page"};
};

TEST_F(ReportPage, StandsBesideDownLoadAndNeedsAFolder) {
  OpenPage();
  sheet_.resize(660, 400);
  // The sheet must be shown before the checks below: isVisible() is true just when the parents are
  // visible too, and the positions are compared as laid out.
  sheet_.show();
  QPushButton* report = ReportButton();
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->text(), QString::fromLatin1(kReportButtonText));
  QPushButton* downLoad = Control<QPushButton>(kDownLoad);
  // Beside "DownLoad": the same column, the row under it, nothing else in between.
  EXPECT_EQ(report->geometry().left(), downLoad->geometry().left());
  // Vertical positions grow downwards, so a larger top means a lower place.
  EXPECT_GT(report->geometry().top(), downLoad->geometry().bottom());
  EXPECT_TRUE(report->isVisible());
  EXPECT_TRUE(report->isEnabled());
  const QString folder = QStringLiteral(KESTRO_BINARY_DIR "/screenshots");
  // save() does not create folders, so the path is made first; mkpath also succeeds when it
  // already exists.
  QDir().mkpath(folder);
  EXPECT_TRUE(sheet_.grab().save(folder + "/communication-report-button.png"));

  report->click();
  EXPECT_EQ(Texts(), std::vector<std::string>{"Please specify a directory"});
  EXPECT_TRUE(urls_.opened.empty());
}

TEST_F(ReportPage, AFolderWithoutDataFilesSaysSoAndOpensNothing) {
  OpenPage();
  out_.Write("LOG.TXT", "2026-11-01 06:00:00 power on\r\n");
  // The content would be valid data, but the name ends in "part" and not in CSV, so an unfinished
  // download must not count as a data file.
  out_.Write("DAT00001.CSV.part", "Date,Time,Speed\r\n2026-11-01,08:00:00,31\r\n");
  ChooseFolder(out_.Path());
  ReportButton()->click();
  EXPECT_EQ(Texts(), std::vector<std::string>{"No data files (names ending in CSV) in " +
                                              out_.Path().string()});
  EXPECT_TRUE(urls_.opened.empty());
  // The refusal must come before anything is written, so no empty report is left behind in the
  // folder.
  EXPECT_FALSE(fs::exists(out_ / kReportFileName));
}

TEST_F(ReportPage, AFileWithoutASpeedColumnIsNamedWithItsHeader) {
  OpenPage();
  out_.Write("DAT00001.CSV", "Date,Time,Velocity\r\n2026-11-01,08:00:00,31\r\n");
  ChooseFolder(out_.Path());
  ReportButton()->click();
  EXPECT_EQ(Texts(), std::vector<std::string>{(out_ / "DAT00001.CSV").string() +
                                              " has no speed column; its header: "
                                              "Date,Time,Velocity"});
  EXPECT_TRUE(urls_.opened.empty());
}

TEST_F(ReportPage, TheFilesJustDownloadedBecomeAPageTheBrowserIsAskedToOpen) {
  // An ASSERT that fails inside the helper ends just the helper. This wrapper ends the test as
  // well, so it does not go on without a connection.
  ASSERT_NO_FATAL_FAILURE(ConnectToSim(SimOptions().DemoFiles(4)));
  ChooseFolder(out_.Path());
  // While the download runs its Cancel takes the button's place, and its total bar that of
  // "Split at" and its date.
  int moves = 0;
  // Starts true and turns false for good at the first bar change that finds one of the three
  // widgets showing. The separate count of moves proves that the handler ran at all, since
  // otherwise this would hold without having checked anything.
  bool steppedAside = true;
  QObject::connect(Control<QProgressBar>(kTotalBar), &QProgressBar::valueChanged, [&](int) {
    ++moves;
    // isHidden() tells the widget's own state, whether or not the sheet is on the screen;
    // isVisible() would also depend on the parents.
    steppedAside = steppedAside && ReportButton()->isHidden() &&
                   page_->findChild<QCheckBox*>(QStringLiteral("splitReport"))->isHidden() &&
                   page_->findChild<QDateEdit*>(QStringLiteral("splitDate"))->isHidden();
  });
  Click(kDownLoad);
  ASSERT_EQ(Texts(), std::vector<std::string>{"Data DownLoad OK"});
  EXPECT_GT(moves, 0);
  EXPECT_TRUE(steppedAside);
  EXPECT_FALSE(ReportButton()->isHidden());
  messages_.messages.clear();

  ReportButton()->click();
  // Texts()[0] is evaluated just when the check fails, which is when there is a message to print.
  EXPECT_TRUE(messages_.messages.empty()) << Texts()[0];
  const fs::path page = out_ / kReportFileName;
  ASSERT_EQ(urls_.opened.size(), 1u);
  EXPECT_EQ(urls_.opened[0], QUrl::fromLocalFile(QString::fromStdString(page.string())));
  std::ifstream in(page);
  const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(html.find("<h1>Traffic report</h1>"), std::string::npos);
  EXPECT_NE(html.find("DAT00004.CSV"), std::string::npos);
  // A second report replaces the page; the page itself is never data.
  ReportButton()->click();
  EXPECT_EQ(urls_.opened.size(), 2u);
  EXPECT_TRUE(messages_.messages.empty());
}

TEST_F(ReportPage, ASplitDateMakesThePageCompareBeforeAndAfter) {
  OpenPage();
  out_.Write("DAT00001.CSV",
             "Date,Time,Speed,Limit\r\n2026-11-01,08:00:00,41,30\r\n2026-11-02,08:00:00,45,30\r\n"
             "2026-11-03,08:00:00,33,30\r\n2026-11-04,09:00:00,29,30\r\n");
  ChooseFolder(out_.Path());
  auto* split = page_->findChild<QCheckBox*>(QStringLiteral("splitReport"));
  auto* date = page_->findChild<QDateEdit*>(QStringLiteral("splitDate"));
  ASSERT_NE(split, nullptr);
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(split->text(), QStringLiteral("Split at"));
  EXPECT_FALSE(date->isEnabled()) << "the date counts only while Split at is checked";
  // Reads the file anew at each call, because every report overwrites the same file.
  const auto html = [&] {
    std::ifstream in(out_ / kReportFileName);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  ReportButton()->click();
  // Without the check mark the comparison section must be missing, whatever date the disabled
  // field holds.
  EXPECT_EQ(html().find("Before and after"), std::string::npos);

  split->click();
  EXPECT_TRUE(date->isEnabled());
  // The split day itself belongs to "After": the rows of 1 and 2 November fall before it, those of
  // 3 and 4 November after, which gives two vehicles over two days on each side.
  date->setDate(QDate(2026, 11, 3));
  ReportButton()->click();
  EXPECT_TRUE(messages_.messages.empty());
  const std::string page = html();
  EXPECT_NE(page.find("<h2>Before and after</h2>"), std::string::npos);
  EXPECT_NE(page.find("Before: 2 vehicles, 2026-11-01 to 2026-11-02 (2 days), dated before "
                      "2026-11-03. After: 2 vehicles, 2026-11-03 to 2026-11-04 (2 days)."),
            std::string::npos);
  // One page opened for the plain report and one for the split report.
  EXPECT_EQ(urls_.opened.size(), 2u);
}

}  // namespace
}  // namespace kestro::test

#include "ReportPageTest.moc"
