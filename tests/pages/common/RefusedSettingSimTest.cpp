// Every "Setting" and "Test" of the three settings pages against a simulated sign that refuses
// each of those commands (a nonzero status byte): each shows the failure as the command line
// does, and nothing is stored or shown as if the sign had taken it.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <string>
#include <vector>

#include "tests/pages/advanced/AdvancedControlIds.h"
#include "tests/pages/base/BaseControlIds.h"
#include "tests/pages/radar/RadarControlIds.h"
#include "tests/pages/support/SimSheetFixture.h"

namespace kestro::test {
namespace {

// Tab order: Base, Radar, Advanced Setup, Communication.
constexpr int kBasePage = 0;
constexpr int kRadarPage = 1;
constexpr int kAdvancedPage = 2;

struct Row {
  const char* command;  // what the button sends, refused by the sign
  int page;
  int button;
  int radio = 0;  // checked first (the Advanced page's test choice)
};

const Row kRows[] = {
    {"WBS", kBasePage, kScheduleSetting},
    {"WBD", kBasePage, kDaysSetting},
    {"WBB", kBasePage, kBrightnessSetting},
    {"WBM", kBasePage, kOutputSetting},
    {"WBT", kBasePage, kClockSetting},
    {"WrR", kRadarPage, kRangeButton},
    {"WrH", kRadarPage, kCosHorizontalButton},
    {"WrS", kRadarPage, kSpeedUnitButton},
    {"WrV", kRadarPage, kCosVerticalButton},
    {"WAC", kAdvancedPage, kCutSpeedButton},
    {"WAL", kAdvancedPage, kLimitModeButton},
    {"OTD", kAdvancedPage, kTestButton, kDisplayPanelRadio},
    {"OTP", kAdvancedPage, kTestButton, kPhotoSensorRadio},
};

class RefusedSettingSim : public SimSheetFixture {};

TEST_F(RefusedSettingSim, EveryRefusalIsShownWithTheCodeAndStatusAndNothingIsStored) {
  SimOptions options;
  for (const Row& row : kRows) options.Fault(std::string("status:1@") + row.command);
  ASSERT_NO_FATAL_FAILURE(ConnectToSim(options));
  Click(kReadConfig);
  ASSERT_EQ(messages_.messages.size(), 1u);
  ASSERT_EQ(messages_.messages[0].text, "Read Config OK");
  const auto factory = sheet_.GetFactoryBlock().bytes;
  const auto work = sheet_.GetWorkBlock().bytes;
  const auto radar = sheet_.GetRadarBlock().bytes;

  for (const Row& row : kRows) {
    SCOPED_TRACE(row.command);
    messages_.messages.clear();
    SheetPage* page = sheet_.GetPage(row.page);
    sheet_.SetActivePage(page);
    if (row.radio != 0) ControlOn<QRadioButton>(page, row.radio)->setChecked(true);
    ControlOn<QPushButton>(page, row.button)->click();

    ASSERT_EQ(messages_.messages.size(), 1u);
    const ShownMessage& shown = messages_.messages[0];
    EXPECT_EQ(shown.text, "Error 0X48");
    EXPECT_EQ(shown.caption, "KestroSetup");
    EXPECT_EQ(shown.detail, "The sign answered with a nonzero status (status 0x01).");
    ASSERT_FALSE(sim_->Received().empty());
    EXPECT_EQ(sim_->Received().back().command, row.command);
  }

  EXPECT_EQ(sheet_.GetFactoryBlock().bytes, factory);
  EXPECT_EQ(sheet_.GetWorkBlock().bytes, work);
  EXPECT_EQ(sheet_.GetRadarBlock().bytes, radar);
  // A refused photo test shows no reading.
  EXPECT_EQ(ControlOn<QLineEdit>(sheet_.GetPage(kAdvancedPage), kPhotoReadingEdit)->text(), "");
}

}  // namespace
}  // namespace kestro::test
