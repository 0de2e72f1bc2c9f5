/*
 * Drives the setup dialog as a user or an automation client would and checks what shows from
 * outside: the frame, the tabs, the About box and the way it ends. Each fixture test gets a fresh
 * dialog and a message service whose messages can be inspected. Without an automation proxy,
 * closing emits finished; with one, the dialog hides and finishes when the proxy goes. The last
 * test destroys the dialog before its proxy.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/CKestroSetupDlg.h"
#include "app/CKestroSetupDlgAutoProxy.h"
#include "shell/CAboutDlg.h"
#include "shell/FindControl.h"
#include "shell/SheetPage.h"
#include "tests/shell/support/RecordingMessageService.h"

namespace kestro {
namespace {

class DialogTest : public ::testing::Test {
 protected:
  DialogTest() : dialog_(messages_, "KestroSetup", StartupOptions{}) {}

  // Declared before the dialog that receives it, so it is constructed first and destroyed last.
  RecordingMessageService messages_;
  CKestroSetupDlg dialog_;
};

TEST_F(DialogTest, FixedFrameWithCaptionIconAndMinimiseBoxOnly) {
  EXPECT_EQ(dialog_.windowTitle(), "Dunlin Setup(Version 1.0.05)");
  // Equal minimum and maximum sizes are what keep the user from resizing the window.
  EXPECT_EQ(dialog_.minimumSize(), dialog_.maximumSize());
  const Qt::WindowFlags flags = dialog_.windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(dialog_.windowIcon().isNull());
  for (int size : {16, 32, 48, 128}) {
    // QIcon does not scale a picture up, so a size the icon lacks could come back narrower than
    // asked for.
    EXPECT_EQ(dialog_.windowIcon().pixmap(size).width(), size) << size;
  }
}

TEST_F(DialogTest, TheSheetSitsAtControl1001WithTheFourTabsInOrder) {
  dialog_.show();
  // Control 1001 is a hidden label that marks where the sheet goes; the sheet has to share its
  // position.
  QLabel* mark = FindControl<QLabel>(&dialog_, 1001);
  ASSERT_NE(mark, nullptr);
  EXPECT_FALSE(mark->isVisible());
  CMainSheet& sheet = dialog_.Sheet();
  EXPECT_EQ(sheet.pos(), mark->pos());
  const QStringList expected{"Base", "Radar", "Advanced Setup", "Communication"};
  const QStringList classes{"CSetupPage", "CRadarPage", "CAdvancedPage", "CCommunication"};
  ASSERT_EQ(sheet.count(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(sheet.tabBar()->tabText(i), expected[i]);
    EXPECT_EQ(sheet.GetPage(i)->RuntimeClassName(), classes[i]);
  }
  // Only the Base page is built at once.
  EXPECT_TRUE(sheet.GetPage(0)->IsCreated());
  for (int i = 1; i < 4; ++i) EXPECT_FALSE(sheet.GetPage(i)->IsCreated()) << i;
}

TEST_F(DialogTest, TheAboutEntryIsInTheContextMenuAndTheCornerMenu) {
  QAction* about = dialog_.AboutAction();
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->text(), QString::fromUtf8("关于 KestroSetup(&A)..."));
  EXPECT_EQ(dialog_.contextMenuPolicy(), Qt::ActionsContextMenu);
  EXPECT_TRUE(dialog_.actions().contains(about));
  auto* corner = qobject_cast<QToolButton*>(dialog_.Sheet().cornerWidget(Qt::TopRightCorner));
  ASSERT_NE(corner, nullptr);
  ASSERT_NE(corner->menu(), nullptr);
  EXPECT_TRUE(corner->menu()->actions().contains(about));
  // A screen reader names the icon-only button as its tooltip does.
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(corner);
  ASSERT_NE(face, nullptr);
  // The & that marks the shortcut letter in the action's text must not reach the spoken name,
  // while the dots stay.
  EXPECT_EQ(face->text(QAccessible::Name).toStdString(), "关于 KestroSetup(A)...");
}

TEST_F(DialogTest, TheAboutBoxOpensAndClosesLeavingTheMainWindowAsItWas) {
  dialog_.show();
  dialog_.Sheet().setCurrentIndex(2);
  const QRect geometry = dialog_.geometry();
  const QString title = dialog_.windowTitle();

  QString aboutTitle, okText;
  QStringList texts;
  QSize pictureSize;
  bool sawAbout = false;
  // Queued before the trigger, because the box runs its own event loop inside trigger. The lambda
  // runs in that loop, reads the box and clicks its button, which lets trigger return.
  QTimer::singleShot(0, [&] {
    auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
    if (about == nullptr) return;
    sawAbout = true;
    aboutTitle = about->windowTitle();
    for (QLabel* label : about->findChildren<QLabel*>()) {
      // Sorts the labels into the one picture and the texts, since they are not told apart by
      // control number.
      if (!label->pixmap().isNull()) {
        pictureSize = label->pixmap().size();
      } else {
        texts << label->text();
      }
    }
    auto* ok = FindControl<QPushButton>(about, 1);
    if (ok == nullptr) return;
    okText = ok->text();
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  dialog_.AboutAction()->trigger();

  // The values below are filled in by the lambda, so they mean nothing unless it found the box.
  ASSERT_TRUE(sawAbout);
  EXPECT_EQ(aboutTitle, "About KestroSetup");
  EXPECT_TRUE(texts.contains("Kestro Setup ")) << texts.join('|').toStdString();
  EXPECT_TRUE(texts.contains("Version:1.0.02"));
  EXPECT_EQ(pictureSize, QSize(120, 121));
  EXPECT_EQ(okText, "Ok");

  // The box must be gone as a child too, not merely hidden, or one more would pile up at each
  // opening.
  EXPECT_EQ(dialog_.findChildren<CAboutDlg*>().size(), 0);
  EXPECT_TRUE(dialog_.isVisible());
  EXPECT_EQ(dialog_.geometry(), geometry);
  EXPECT_EQ(dialog_.windowTitle(), title);
  EXPECT_EQ(dialog_.Sheet().currentIndex(), 2);
  EXPECT_TRUE(messages_.messages.empty());
}

TEST_F(DialogTest, WithoutAutomationEscapeEndsTheDialog) {
  QSignalSpy finished(&dialog_, &QDialog::finished);
  dialog_.show();
  QTest::keyClick(&dialog_, Qt::Key_Escape);
  EXPECT_EQ(finished.count(), 1);
  // With no emission, value(0) would yield an empty QVariant, which converts to 0 just like
  // Rejected. The count above is what proves that the signal came.
  EXPECT_EQ(finished.value(0).value(0).toInt(), QDialog::Rejected);
  EXPECT_FALSE(dialog_.isVisible());
}

TEST_F(DialogTest, EnterOutsideThePushButtonsIsTheDialogsOk) {
  QSignalSpy finished(&dialog_, &QDialog::finished);
  dialog_.show();
  QTest::keyClick(&dialog_, Qt::Key_Return);
  EXPECT_EQ(finished.count(), 1);
  EXPECT_EQ(finished.value(0).value(0).toInt(), QDialog::Accepted);
}

TEST_F(DialogTest, WithAnAutomationClientCloseOkAndCancelOnlyHide) {
  QSignalSpy finished(&dialog_, &QDialog::finished);
  auto proxy = std::make_unique<CKestroSetupDlgAutoProxy>(&dialog_);
  ASSERT_EQ(dialog_.AutoProxy(), proxy.get());
  ASSERT_EQ(proxy->Dialog(), &dialog_);
  for (int way = 0; way < 3; ++way) {
    // Shown again on each pass, because the way before has hidden it. The count stays 0 through
    // accept, reject and close alike.
    dialog_.show();
    if (way == 0) dialog_.accept();
    if (way == 1) dialog_.reject();
    if (way == 2) dialog_.close();
    EXPECT_FALSE(dialog_.isVisible()) << way;
    EXPECT_EQ(finished.count(), 0) << way;
  }
  // The client lets go of a hidden dialog: nobody can show it again, so it ends.
  proxy.reset();
  EXPECT_EQ(dialog_.AutoProxy(), nullptr);
  EXPECT_EQ(finished.count(), 1);
}

TEST(DialogLifetimeTest, ADialogDestroyedFirstClearsTheProxysPointer) {
  RecordingMessageService messages;
  auto dialog = std::make_unique<CKestroSetupDlg>(messages, "KestroSetup", StartupOptions{});
  // Declared after the dialog but destroyed later than it because of the reset below, so the
  // proxy's destructor runs with its pointer already cleared.
  CKestroSetupDlgAutoProxy proxy(dialog.get());
  dialog.reset();
  EXPECT_EQ(proxy.Dialog(), nullptr);
}

}  // namespace
}  // namespace kestro
