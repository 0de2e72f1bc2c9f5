// The Advanced Setup page in the whole sheet against kestro-sim over loopback TCP: Connection
// on the Communication page, cut speed and limit mode written and brought back by "Read
// Config", the two tests as the sign sees them, and a photo sensor that keeps silent.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "pages/advanced/CAdvancedPage.h"
#include "tests/pages/advanced/AdvancedControlIds.h"
#include "tests/pages/support/SimSheetFixture.h"

namespace kestro::test {
namespace {

constexpr int kAdvancedPageIndex = 2;  // Base, Radar, Advanced Setup, Communication

class AdvancedPageSim : public SimSheetFixture {
 protected:
  void Start(SimOptions options = {}) {
    ASSERT_NO_FATAL_FAILURE(ConnectToSim(std::move(options)));
    advanced_ = static_cast<CAdvancedPage*>(sheet_.GetPage(kAdvancedPageIndex));
    sheet_.SetActivePage(advanced_);
  }

  template <typename T = QWidget>
  T* Advanced(int id) const {
    return ControlOn<T>(advanced_, id);
  }
  void ClickAdvanced(int id) const { QTest::mouseClick(Advanced<QPushButton>(id), Qt::LeftButton); }
  // What the sign keeps across restarts, as it last wrote it.
  nlohmann::json SignState() const {
    std::ifstream in(sim_->DataDir() + "/sign-state.json");
    return nlohmann::json::parse(in, nullptr, false);
  }
  std::string Payloads() const {
    std::string text;
    for (const SimLogFrame& frame : sim_->Received()) text += ToHex(frame.Payload()) + "\n";
    return text;
  }

  CAdvancedPage* advanced_ = nullptr;
};

TEST_F(AdvancedPageSim, CutSpeedAndLimitModeReachTheSignAndReadConfigShowsThem) {
  Start();
  Advanced<QComboBox>(kCutSpeedList)->setCurrentIndex(32);  // "42"
  ClickAdvanced(kCutSpeedButton);
  Advanced<QComboBox>(kLimitModeList)->setCurrentIndex(1);  // "2:Limit Down"
  ClickAdvanced(kLimitModeButton);
  EXPECT_TRUE(messages_.messages.empty());
  EXPECT_EQ(Payloads(), "0A 00 10 57 41 43 00 01 00 2A\n0A 00 10 57 41 4C 00 01 00 02\n");

  // The user picks other items without sending them; the read brings back the sign's.
  Advanced<QComboBox>(kCutSpeedList)->setCurrentIndex(0);
  Advanced<QComboBox>(kLimitModeList)->setCurrentIndex(0);
  sheet_.SetActivePage(page_);
  Click(kReadConfig);
  ASSERT_EQ(messages_.messages.size(), 1u);
  EXPECT_EQ(messages_.messages[0].text, "Read Config OK");
  EXPECT_EQ(sheet_.GetWorkBlock().cutSpeed(), 42);
  EXPECT_EQ(sheet_.GetWorkBlock().limitMode(), 2);
  EXPECT_EQ(Advanced<QComboBox>(kCutSpeedList)->currentText(), "42");
  EXPECT_EQ(Advanced<QComboBox>(kLimitModeList)->currentText(), "2:Limit Down");
  // The read went on to the radar block, whose page it leaves in front.
  EXPECT_EQ(sheet_.GetActivePage(), radarPage_);
}

TEST_F(AdvancedPageSim, TheSignRunsBothTestsAndThePageShowsItsReading) {
  Start();
  const nlohmann::json before = SignState();
  const int testsBefore = before.is_object() ? before.value("displayTests", 0) : 0;

  Advanced<QRadioButton>(kDisplayPanelRadio)->setChecked(true);
  ClickAdvanced(kTestButton);
  const nlohmann::json after = SignState();
  ASSERT_TRUE(after.is_object());
  EXPECT_EQ(after.value("displayTests", -1), testsBefore + 1);
  EXPECT_TRUE(Advanced<QLineEdit>(kPhotoReadingEdit)->text().isEmpty());

  Advanced<QRadioButton>(kPhotoSensorRadio)->setChecked(true);
  ClickAdvanced(kTestButton);
  EXPECT_TRUE(messages_.messages.empty());
  const std::vector<SimLogFrame> sent = sim_->Sent();
  ASSERT_FALSE(sent.empty());
  const Bytes& reply = sent.back().bytes;
  EXPECT_EQ(sent.back().command, "OTP");
  ASSERT_EQ(reply.size(), 7u);  // 5 bytes and the CRC
  EXPECT_EQ(Advanced<QLineEdit>(kPhotoReadingEdit)->text(),
            QString::number(reply[3] * 256 + reply[4]));
  EXPECT_EQ(Payloads(), "09 00 10 4F 54 44 00 00 00\n09 00 10 4F 54 50 00 00 00\n");
}

TEST_F(AdvancedPageSim, ASilentPhotoSensorIsReportedOnceAndTheReadingStays) {
  Start(SimOptions().Fault("silent@OTP"));
  Advanced<QLineEdit>(kPhotoReadingEdit)->setText("512");
  Advanced<QRadioButton>(kPhotoSensorRadio)->setChecked(true);
  ClickAdvanced(kTestButton);
  ASSERT_EQ(messages_.messages.size(), 1u);
  EXPECT_EQ(messages_.messages[0].text, "Error 0X42");
  EXPECT_EQ(messages_.messages[0].caption, "KestroSetup");
  EXPECT_EQ(Advanced<QLineEdit>(kPhotoReadingEdit)->text(), "512");
  // The sign heard the request on every attempt and answered none.
  ASSERT_FALSE(sim_->Received().empty());
  for (const SimLogFrame& frame : sim_->Received()) EXPECT_EQ(frame.command, "OTP");
  EXPECT_TRUE(sim_->Sent().empty());
}

}  // namespace
}  // namespace kestro::test
