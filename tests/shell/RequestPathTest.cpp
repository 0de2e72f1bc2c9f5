/*
 * Follows a request from the sheet to the link and back, with a RecordingLink in place of a real
 * connection and a RecordingMessageService in place of message boxes. A test installs the link,
 * scripts its answers through the raw pointer it keeps, and then calls SendRequest or SendSetting.
 * Transact runs on a worker thread while the calling thread goes on handling events, so the link's
 * script and records may be touched by the test before and after a request but not during it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <future>

#include "shell/CMainSheet.h"
#include "shell/SheetPage.h"
#include "sign/RadarCommands.h"
#include "tests/shell/support/RecordingLink.h"
#include "tests/shell/support/RecordingMessageService.h"

namespace kestro {
namespace {

// A window with the sheet and one more button, as the main dialog has them.
class RequestPathTest : public ::testing::Test {
 protected:
  RequestPathTest() {
    sheet_ = new CMainSheet(messages_, "KestroSetup", &window_);
    other_ = new QPushButton("other", &window_);
    other_->move(0, 300);
    QObject::connect(other_, &QPushButton::clicked, [this] { ++clicks_; });
    window_.resize(400, 400);
    window_.show();
  }

  // The sheet takes ownership. The returned pointer is good until the sheet destroys the link,
  // which the link's destructor reports through destroyed_.
  RecordingLink* Install() {
    auto link = std::make_unique<RecordingLink>(&destroyed_);
    RecordingLink* raw = link.get();
    sheet_->InstallLink(std::move(link));
    return raw;
  }

  RecordingMessageService messages_;
  // Declared after messages_ so that it is destroyed first, together with the sheet, which was
  // handed that message service.
  QWidget window_;
  // The sheet and the button are children of window_, which deletes them; the fixture must not.
  CMainSheet* sheet_;
  QPushButton* other_;
  int clicks_ = 0;
  bool destroyed_ = false;
};

TEST_F(RequestPathTest, WithoutALinkNothingIsSentAndOneMessageSaysToConnectFirst) {
  // Also after a Connection destroyed the old link and created none.
  Install();
  sheet_->DestroyLink();
  ASSERT_TRUE(destroyed_);
  ASSERT_EQ(sheet_->CurrentLink(), nullptr);

  std::uint8_t reply[600] = {};
  const SignRequest request = RadarSettingRequest(RadarSetting::Range, 5);
  // An empty result means that nothing was sent, which keeps this case apart from each LinkResult
  // a link can return.
  EXPECT_EQ(sheet_->SendRequest(request, reply), std::nullopt);
  ASSERT_EQ(messages_.messages.size(), 1u);
  EXPECT_EQ(messages_.messages[0].caption, "KestroSetup");
  EXPECT_TRUE(messages_.messages[0].text.contains("\"Communication\""));
  EXPECT_TRUE(messages_.messages[0].text.contains("Connect first"));

  // A "Setting" button reports the same and no link error.
  EXPECT_FALSE(sheet_->SendSetting(request));
  ASSERT_EQ(messages_.messages.size(), 2u);
  EXPECT_EQ(messages_.messages[1].text, messages_.messages[0].text);
}

TEST_F(RequestPathTest, TransactRunsOnAWorkerWhileTheWindowIgnoresInputAndKeepsRunning) {
  RecordingLink* link = Install();
  link->answers.push_back({kLinkOk, {0x05, 0x00, 0x00, 0x12, 0x34}});
  // Holds the worker inside Transact until the timer below has made its checks. If SendRequest
  // blocked this thread without running events, the timer would never fire and the test would
  // hang.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  link->duringTransact = [released] { released.wait(); };

  bool timerRan = false;
  bool busyCursor = false;
  // Starts as a success so that the empty value expected later can come only from the refused
  // inner call.
  std::optional<LinkResult> nested = kLinkOk;
  QTimer::singleShot(0, [&] {
    // The user-interface thread runs while the request is out: this timer fires.
    timerRan = true;
    busyCursor = QApplication::overrideCursor() != nullptr &&
                 QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    QTest::mouseClick(other_, Qt::LeftButton);
    QTest::keyClick(other_, Qt::Key_Space);
    std::uint8_t otherReply[600];
    nested = sheet_->SendRequest(RadarSettingRequest(RadarSetting::Range, 1), otherReply);
    // Must come last: once the worker is released the request may end, and the checks above would
    // no longer run during it.
    release.set_value();
  });

  std::uint8_t reply[600] = {};
  const SignRequest request = RadarSettingRequest(RadarSetting::CosVertical, 25);
  const std::optional<LinkResult> result = sheet_->SendRequest(request, reply);

  ASSERT_EQ(result, kLinkOk);
  EXPECT_TRUE(timerRan);
  EXPECT_TRUE(busyCursor);
  EXPECT_EQ(clicks_, 0) << "input during a request is dropped";
  EXPECT_EQ(nested, std::nullopt) << "one request at a time";
  ASSERT_EQ(link->calls.size(), 1u);
  EXPECT_EQ(link->calls[0].payload, request.payload);
  EXPECT_EQ(link->calls[0].n, 3);
  EXPECT_NE(link->calls[0].thread, std::this_thread::get_id());
  // The scripted bytes were written on the worker, and they have to be in the caller's buffer by
  // the time SendRequest returns.
  EXPECT_EQ(reply[3], 0x12);
  EXPECT_EQ(reply[4], 0x34);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(messages_.messages.empty());

  QTest::mouseClick(other_, Qt::LeftButton);
  EXPECT_EQ(clicks_, 1) << "input works again afterwards";
}

TEST_F(RequestPathTest, ASettingShowsAFailedResultAsLinkError) {
  RecordingLink* link = Install();
  // Answers are taken from the front, so the first SendSetting fails and the second succeeds on
  // the same link. The failure code is 66, which is 0X42 in the message.
  link->answers.push_back({kLinkNoReply, {}});
  link->answers.push_back({kLinkOk, {}});
  const SignRequest request = RadarSettingRequest(RadarSetting::SpeedUnit, 'K');
  EXPECT_FALSE(sheet_->SendSetting(request));
  ASSERT_EQ(messages_.messages.size(), 1u);
  EXPECT_EQ(messages_.messages[0].text, "Error 0X42");
  EXPECT_EQ(messages_.messages[0].caption, "KestroSetup");
  EXPECT_TRUE(sheet_->SendSetting(request));
  EXPECT_EQ(messages_.messages.size(), 1u) << "success shows nothing";
  EXPECT_EQ(link->calls.size(), 2u);
}

}  // namespace
}  // namespace kestro
