// The Radar page in the whole sheet against kestro-sim over loopback TCP: Connection on the
// Communication page, a Range "Setting", "Read  Config" brings the new range back to the page;
// a sign that keeps silent is reported once.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "tests/pages/radar/RadarControlIds.h"
#include "tests/pages/support/SimSheetFixture.h"

namespace kestro::test {
namespace {

class RadarPageSim : public SimSheetFixture {
 protected:
  // The sign answers everything but a speed unit.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ConnectToSim(SimOptions().Fault("silent@WrS")));
    sheet_.SetActivePage(radarPage_);
  }

  QComboBox* RadarList(int id) const { return ControlOn<QComboBox>(radarPage_, id); }
  void ClickRadar(int id) const {
    QTest::mouseClick(FindControl<QPushButton>(radarPage_, id), Qt::LeftButton);
  }
};

TEST_F(RadarPageSim, RangeSettingReachesTheSignAndReadConfigShowsIt) {
  RadarList(kRangeList)->setCurrentIndex(2);  // "3"
  ClickRadar(kRangeButton);
  EXPECT_TRUE(messages_.messages.empty());

  // Magic, payload, Crc16 high byte first.
  Bytes frame;
  ASSERT_TRUE(ParseHex("59 24 5A 52 0A 00 10 57 72 52 00 01 00 03 4B 96", frame));
  const std::vector<SimLogFrame> received = sim_->Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].command, "WrR");
  EXPECT_EQ(received[0].bytes, frame);

  // The user picks another range without sending it; the read brings back the sign's.
  RadarList(kRangeList)->setCurrentIndex(0);
  sheet_.SetActivePage(page_);
  Click(kReadConfig);
  ASSERT_EQ(messages_.messages.size(), 1u);
  EXPECT_EQ(messages_.messages[0].text, "Read Config OK");
  EXPECT_EQ(sheet_.GetActivePage(), radarPage_);
  EXPECT_EQ(sheet_.GetRadarBlock().range(), 3);
  EXPECT_EQ(RadarList(kRangeList)->currentText(), "3");
}

TEST_F(RadarPageSim, ASilentSignIsReportedOnceAndTheSelectionsStay) {
  RadarList(kSpeedUnitList)->setCurrentIndex(1);  // "MPH"
  RadarList(kCosVerticalList)->setCurrentIndex(0);
  std::vector<int> before;
  for (int id : kRadarLists) before.push_back(RadarList(id)->currentIndex());

  ClickRadar(kSpeedUnitButton);

  ASSERT_EQ(messages_.messages.size(), 1u);
  EXPECT_EQ(messages_.messages[0].text, "Error 0X42");
  EXPECT_EQ(messages_.messages[0].caption, "KestroSetup");
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(RadarList(kRadarLists[i])->currentIndex(), before[i]) << "list " << kRadarLists[i];
  }
  // The sign heard the command on every attempt and answered none.
  Bytes payload;
  ASSERT_TRUE(ParseHex("0A 00 10 57 72 53 00 01 00 4D", payload));
  const std::vector<SimLogFrame> received = sim_->Received();
  ASSERT_FALSE(received.empty());
  for (const SimLogFrame& frame : received) EXPECT_EQ(frame.Payload(), payload);
  EXPECT_TRUE(sim_->Sent().empty());
}

}  // namespace
}  // namespace kestro::test
