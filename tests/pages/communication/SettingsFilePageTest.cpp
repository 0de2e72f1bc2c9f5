// "Save Config..." and "Apply Config..." on the Communication page, against kestro-sim.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTableWidget>
#include <QTimer>
#include <functional>

#include "config/SettingsFileIo.h"
#include "pages/communication/ApplyPreview.h"
#include "shell/ShellStrings.h"
#include "tests/pages/support/SimSheetFixture.h"

namespace kestro::test {
namespace {

// Keeps XDG_STATE_HOME pointed into the test's folder while a test runs, finds buttons by object
// name and answers the modal preview from a timer. sim_ stays null until ConnectToSim has run, so
// Commands() must not be called before that.
class SettingsFilePage : public SimSheetFixture {
 protected:
  SettingsFilePage() {
    // Backups go to the test's own folder, never into the user's home.
    const char* old = std::getenv("XDG_STATE_HOME");
    // Copied into a string because the setenv below may invalidate the pointer getenv returned.
    if (old != nullptr) oldState_ = old;
    ::setenv("XDG_STATE_HOME", (folder_ / "state").c_str(), 1);
  }
  ~SettingsFilePage() override {
    // An empty optional means the variable was not set at all, so it is removed again rather than
    // left behind empty.
    if (oldState_) {
      ::setenv("XDG_STATE_HOME", oldState_->c_str(), 1);
    } else {
      ::unsetenv("XDG_STATE_HOME");
    }
  }

  // A missing button is recorded as a failure but null is still returned, so a caller that clicks
  // the result at once would dereference null.
  QPushButton* Button(const char* name) const {
    auto* button = page_->findChild<QPushButton*>(QString::fromLatin1(name));
    EXPECT_NE(button, nullptr) << name;
    return button;
  }

  // Command names in the order the simulator received them since it started. Tests compare its
  // length before and after a click to isolate that click's traffic.
  std::vector<std::string> Commands() const {
    std::vector<std::string> commands;
    for (const auto& frame : sim_->Received()) commands.push_back(frame.command);
    return commands;
  }

  // Answers the preview once it is shown: whatever act does to it, then "Apply". The requests
  // before it run local event loops of their own, so the timer looks until the preview is up.
  void AnswerPreview(std::function<void(ApplyPreview&)> act) {
    // Must be armed before the click that opens the preview, since that click does not return
    // while the modal dialog is up. act is copied into the connection, but whatever it captured by
    // reference has to live until then.
    auto* timer = new QTimer(page_);
    QObject::connect(timer, &QTimer::timeout, [this, act, timer] {
      // With no modal widget, or one of another class, the cast gives null and the next tick looks
      // again.
      auto* preview = qobject_cast<ApplyPreview*>(QApplication::activeModalWidget());
      if (preview == nullptr || !preview->isVisible()) return;
      // Stopped before act runs: act may process events, as Screenshot does, and another tick
      // would then enter this lambda a second time.
      timer->stop();
      previewShown_ = true;
      act(*preview);
      preview->accept();
    });
    timer->start(10);
  }

  void Screenshot(QWidget& widget, const QString& name) {
    const QString folder = QStringLiteral(KESTRO_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    QApplication::processEvents();
    EXPECT_TRUE(widget.grab().save(folder + "/" + name));
  }

  std::optional<std::string> oldState_;
  // Stays false if no visible preview was ever found, which tells "applied without asking" from
  // "asked and accepted".
  bool previewShown_ = false;
};

// No simulator and no link here: each button must give one message and open no file dialog.
TEST_F(SettingsFilePage, BeforeConnectionBothSayToConnectFirstAndSendNothing) {
  OpenPage();
  for (const char* name : {"saveConfig", "applyConfig"}) {
    messages_.messages.clear();
    Button(name)->click();
    ASSERT_EQ(messages_.messages.size(), 1u) << name;
    EXPECT_EQ(messages_.messages[0].text, QString::fromUtf8(kNoLinkText)) << name;
    EXPECT_TRUE(messages_.fileTitles.empty()) << name;
  }
}

TEST_F(SettingsFilePage, SaveReadsTheSignOnceAndWritesItsSettings) {
  ASSERT_NO_FATAL_FAILURE(ConnectToSim());
  sheet_.resize(670, 400);
  Screenshot(sheet_, QStringLiteral("communication-settings-buttons.png"));
  const auto path = folder_ / "sign.json";
  messages_.saveAnswer = QString::fromStdString(path.string());
  Button("saveConfig")->click();
  ASSERT_EQ(messages_.messages.size(), 1u);
  EXPECT_EQ(messages_.messages[0].text, QStringLiteral("Saved the sign's settings to ") +
                                            QString::fromStdString(path.string()));
  EXPECT_EQ(messages_.messages[0].caption, QStringLiteral("Echo"));
  // This is everything received since the simulator started, so connecting sent no command and the
  // save read each block once.
  EXPECT_EQ(Commands(), (std::vector<std::string>{"RF", "RW", "RR"}));
  std::string error;
  const auto file = ReadSettingsFile(path, error);
  ASSERT_TRUE(file) << error;
  EXPECT_EQ(file->link, "tcp 127.0.0.1 port " + std::to_string(sim_->Port()));
  EXPECT_EQ(file->settings.cutSpeed, 120);  // the simulated sign's

  // The blocks of this connection are at hand now: the second save sends nothing.
  Click(kReadConfig);
  // Counted after Read Config, so only commands sent by the second save could change it.
  const std::size_t sent = Commands().size();
  Button("saveConfig")->click();
  EXPECT_EQ(Commands().size(), sent);
}

// The file starts as a copy of the sign's own settings, so only the three groups edited below can
// differ from the sign. One is then unchecked, leaving two to be written.
TEST_F(SettingsFilePage, ApplySendsOnlyTheGroupsLeftCheckedInThePreview) {
  ASSERT_NO_FATAL_FAILURE(ConnectToSim());
  const auto path = folder_ / "wanted.json";
  messages_.saveAnswer = QString::fromStdString(path.string());
  Button("saveConfig")->click();
  std::string error;
  auto file = ReadSettingsFile(path, error);
  ASSERT_TRUE(file) << error;
  file->settings.days[6] = true;         // Day Of Week
  file->settings.range = 3;              // Range
  file->settings.schedule[3].on = true;  // Time Section
  file->settings.schedule[3].limitSpeed = 25;
  ASSERT_TRUE(WriteTextFileAtomically(path, SettingsFileText(*file), true, error)) << error;

  messages_.messages.clear();
  messages_.openAnswer = QString::fromStdString(path.string());
  int rows = 0;
  // Only arms the timer; the lambda runs later, inside the applyConfig click, while rows is still
  // in scope.
  AnswerPreview([&](ApplyPreview& preview) {
    rows = preview.Table()->rowCount();
    Screenshot(preview, QStringLiteral("apply-config-preview.png"));
    // Uncheck "Day Of Week".
    for (int row = 0; row < rows; ++row) {
      // Column 0 carries both the group's name and its check box.
      QTableWidgetItem* item = preview.Table()->item(row, 0);
      if (item->text() == QStringLiteral("Day Of Week")) item->setCheckState(Qt::Unchecked);
    }
  });
  // The save above already sent commands; this marks where those of the apply begin.
  const std::size_t before = Commands().size();
  Button("applyConfig")->click();
  EXPECT_TRUE(previewShown_);
  EXPECT_EQ(rows, 3);
  const std::vector<std::string> all = Commands();
  // Three reads, one write for each group left checked (WrR is Range), then the same three reads
  // to verify. No write for Day Of Week may appear.
  EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()),
            (std::vector<std::string>{"RF", "RW", "RR", "WBS", "WrR", "RF", "RW", "RR"}));
  ASSERT_EQ(messages_.messages.size(), 1u);
  const ShownMessage& shown = messages_.messages[0];
  EXPECT_EQ(shown.text, QStringLiteral("Every setting applied took; the sign was read back"));
  EXPECT_EQ(shown.caption, QStringLiteral("Echo"));
  EXPECT_TRUE(
      shown.detail.startsWith(QStringLiteral("Took: Time Section, Range\nBackup: ") +
                              QString::fromStdString((folder_ / "state/kestro/backups/").string())))
      << shown.detail.toStdString();
  // The distance to a default-constructed end iterator counts the folder's entries: one apply
  // leaves one backup.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_ / "state/kestro/backups"),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(SettingsFilePage, AFileThatCannotBeAppliedIsNamedAndNothingIsSent) {
  ASSERT_NO_FATAL_FAILURE(ConnectToSim());
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {R"({"format": "kestro-settings", "version": 2})",
       ": version: 2 is not a version this tool reads (1)"},
      // A number no double holds: refused like any malformed file, never a crash.
      {R"({"format": "kestro-settings", "version": 1e400})", ": not JSON (a number out of range)"},
  };
  for (const auto& c : cases) {
    messages_.messages.clear();
    folder_.Write("bad.json", c.text);
    messages_.openAnswer = QString::fromStdString((folder_ / "bad.json").string());
    Button("applyConfig")->click();
    ASSERT_EQ(messages_.messages.size(), 1u) << c.text;
    EXPECT_EQ(messages_.messages[0].text, QStringLiteral("This settings file cannot be applied"));
    EXPECT_EQ(
        messages_.messages[0].detail,
        QString::fromStdString((folder_ / "bad.json").string()) + QString::fromLatin1(c.error));
  }
  // Checked after both files on a live connection: refusing a file must not even read the sign.
  EXPECT_TRUE(Commands().empty());
}

}  // namespace
}  // namespace kestro::test
