// The Base page in the whole sheet against kestro-sim over loopback TCP: each "Setting" reaches
// the sign and "Read  Config" brings the same values back; the clock set and read back; the
// clock read's own attempts against a sign that keeps silent.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QTimeEdit>
#include <memory>
#include <string>
#include <vector>

#include "tests/pages/base/BaseControlIds.h"
#include "tests/pages/support/SimSheetFixture.h"

namespace kestro::test {
namespace {

class BasePageSim : public SimSheetFixture {
 protected:
  void Start(SimOptions options = {}) {
    ASSERT_NO_FATAL_FAILURE(ConnectToSim(std::move(options)));
    sheet_.SetActivePage(setupPage_);
  }

  template <typename T = QWidget>
  T* Base(int id) const {
    return ControlOn<T>(setupPage_, id);
  }
  QComboBox* List(int id) const { return Base<QComboBox>(id); }
  void ClickBase(int id) const { Base<QAbstractButton>(id)->click(); }
  int CommandsReceived(const std::string& command) const {
    int count = 0;
    for (const SimLogFrame& frame : sim_->Received()) count += frame.command == command;
    return count;
  }
};

TEST_F(BasePageSim, EachSettingThenReadConfigShowsTheSameValuesBack) {
  Start();
  const ScheduleRowIds& item1 = kScheduleRows[0];
  const ScheduleRowIds& item2 = kScheduleRows[1];
  // Item1 on 09:15-end of day at 55; Item2 switched off; the rest as created (off).
  ClickBase(item1.box);
  Base<QTimeEdit>(item1.start)->setTime(QTime(9, 15, 0));
  Base<QTimeEdit>(item1.end)->setTime(QTime(23, 59, 59));
  List(item1.speed)->setCurrentIndex(45);
  ClickBase(kScheduleRows[4].box);
  List(kScheduleRows[4].speed)->setCurrentIndex(50);
  ClickBase(kScheduleSetting);
  ClickBase(kDayBoxes[1]);
  ClickBase(kDayBoxes[5]);
  ClickBase(kDaysSetting);
  ClickBase(kFixedRadio);
  List(kBrightnessList)->setCurrentIndex(30);  // "40"
  ClickBase(kBrightnessSetting);
  List(kGreenModeList)->setCurrentIndex(1);
  List(kGreenTimeList)->setCurrentIndex(18);  // "2.2 S"
  List(kRedTimeList)->setCurrentIndex(5);     // "0.9 S"
  List(kThirdTimeList)->setCurrentIndex(29);  // "3.3 S"
  ClickBase(kOutputSetting);
  EXPECT_TRUE(messages_.messages.empty());
  for (const char* command : {"WBS", "WBD", "WBB", "WBM"}) EXPECT_EQ(CommandsReceived(command), 1);

  // The user moves everything without sending; the read brings back the sign's values.
  ClickBase(item1.box);
  List(kBrightnessList)->setCurrentIndex(0);
  List(kGreenModeList)->setCurrentIndex(0);
  List(kRedTimeList)->setCurrentIndex(0);
  ClickBase(kDayBoxes[1]);
  Base<QTimeEdit>(item1.start)->setTime(QTime(1, 1, 1));
  sheet_.SetActivePage(page_);
  Click(kReadConfig);
  ASSERT_EQ(messages_.messages.size(), 1u);
  EXPECT_EQ(messages_.messages[0].text, "Read Config OK");

  EXPECT_TRUE(Base<QCheckBox>(item1.box)->isChecked());
  EXPECT_EQ(Base<QCheckBox>(item1.box)->text(), "On");
  EXPECT_EQ(Base<QTimeEdit>(item1.start)->time(), QTime(9, 15, 0));
  EXPECT_EQ(Base<QTimeEdit>(item1.end)->time(), QTime(23, 59, 59));
  EXPECT_EQ(List(item1.speed)->currentText(), "55");
  EXPECT_FALSE(Base<QCheckBox>(item2.box)->isChecked());
  EXPECT_EQ(Base<QCheckBox>(item2.box)->text(), "Off");
  EXPECT_EQ(List(item2.speed)->currentText(), "30");
  EXPECT_FALSE(List(item2.speed)->isEnabled());
  EXPECT_TRUE(Base<QCheckBox>(kScheduleRows[4].box)->isChecked());
  EXPECT_EQ(List(kScheduleRows[4].speed)->currentText(), "60");
  for (int d = 0; d < 7; ++d) {
    EXPECT_EQ(Base<QCheckBox>(kDayBoxes[d])->isChecked(), d == 1 || d == 5) << "day " << d;
  }
  EXPECT_TRUE(Base<QRadioButton>(kFixedRadio)->isChecked());
  EXPECT_EQ(List(kBrightnessList)->currentText(), "40");
  EXPECT_EQ(List(kGreenModeList)->currentText(), "2:Flash");
  EXPECT_EQ(List(kGreenTimeList)->currentText(), "2.2 S");
  EXPECT_EQ(List(kRedModeList)->currentText(), "1:Static");
  EXPECT_EQ(List(kRedTimeList)->currentText(), "0.9 S");
  EXPECT_EQ(List(kThirdTimeList)->currentText(), "3.3 S");
}

TEST_F(BasePageSim, ClockSettingThenReadShowsTheSignsClock) {
  Start();
  Base<QDateEdit>(kClockDate)->setDate(QDate(2024, 3, 15));
  Base<QTimeEdit>(kClockTime)->setTime(QTime(14, 5, 9));
  ClickBase(kClockSetting);
  Base<QDateEdit>(kClockDate)->setDate(QDate(2001, 1, 1));
  Base<QTimeEdit>(kClockTime)->setTime(QTime(0, 0, 0));
  ClickBase(kClockRead);
  EXPECT_TRUE(messages_.messages.empty());
  // The sign's clock ran on between the two requests.
  EXPECT_EQ(Base<QDateEdit>(kClockDate)->date(), QDate(2024, 3, 15));
  const int ran = QTime(14, 5, 9).secsTo(Base<QTimeEdit>(kClockTime)->time());
  EXPECT_GE(ran, 0);
  EXPECT_LT(ran, 60);
}

// Waits out the socket link's attempts: two whole Transacts (about 4.5 seconds).
TEST_F(BasePageSim, ClockReadAfterTwoSilentAttemptsShowsTheThird) {
  Start(SimOptions().Fault("silent:6@RBT"));
  Base<QDateEdit>(kClockDate)->setDate(QDate(2001, 1, 1));
  ClickBase(kClockRead);
  EXPECT_TRUE(messages_.messages.empty());
  EXPECT_EQ(CommandsReceived("RBT"), 7);
  EXPECT_NE(Base<QDateEdit>(kClockDate)->date(), QDate(2001, 1, 1));
}

// Waits out three whole Transacts (about 7 seconds).
TEST_F(BasePageSim, ClockReadOfASilentSignShowsNothing) {
  Start(SimOptions().Fault("silent@RBT"));
  Base<QDateEdit>(kClockDate)->setDate(QDate(2001, 1, 1));
  Base<QTimeEdit>(kClockTime)->setTime(QTime(0, 0, 0));
  ClickBase(kClockRead);
  EXPECT_TRUE(messages_.messages.empty());
  EXPECT_EQ(CommandsReceived("RBT"), 9);
  EXPECT_EQ(Base<QDateEdit>(kClockDate)->date(), QDate(2001, 1, 1));
  EXPECT_EQ(Base<QTimeEdit>(kClockTime)->time(), QTime(0, 0, 0));
}

}  // namespace
}  // namespace kestro::test
