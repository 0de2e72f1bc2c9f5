// The Base page's controls as created, the On/Off boxes, and what each "Setting" sends.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <functional>
#include <vector>

#include "link/Bytes.h"
#include "tests/pages/base/BasePageFixture.h"
#include "tests/pages/support/ListItems.h"

namespace kestro::test {
namespace {

// Builds the 46 texts "0.4 S" to "4.9 S" from whole tenths, so no float rounding gets in. Position
// p stands for p + 4 tenths: position 11 is 15 tenths, "1.5 S".
QStringList Times() {
  QStringList items;
  for (int v = 4; v <= 49; ++v) items << QString("%1.%2 S").arg(v / 10).arg(v % 10);
  return items;
}

using BasePageControls = BasePageFixture;

// Reads the page straight after the harness has built it, before any click, so each value here is
// a state of creation.
TEST_F(BasePageControls, GroupsListsAndInitialStates) {
  EXPECT_EQ(page.Caption(), "Base");
  EXPECT_EQ(sheet.tabText(0), "Base");
  QStringList groups;
  // findChildren searches the whole widget tree, and the list comparison counts order, so a
  // regrouped or reordered box fails here. The labels below are only looked up by text, in any
  // order.
  for (QGroupBox* group : page.findChildren<QGroupBox*>()) groups << group->title();
  EXPECT_EQ(groups, QStringList({"Time Section", "Main Output", "Extend Output", "Day Of Week",
                                 "Brightness Mode", "Times"}));
  QStringList labels;
  for (QLabel* label : page.findChildren<QLabel*>()) labels << label->text();
  for (const char* text : {"Item1", "Item2", "Item3", "Item4", "Other", "Start Time", "End Time",
                           "Limit Speed", "---", "Green", "Red", "P1", "P2"}) {
    EXPECT_TRUE(labels.contains(text)) << text;
  }

  // Schedule rows: captions alternate, all unchecked, lists enabled with no selection.
  const char* captions[] = {"On", "Off", "On", "Off", "On"};
  // Starts below any valid top edge, so a first row at y 0 still passes; after that each row must
  // lie strictly lower than the one before.
  int previousTop = -1;
  for (int r = 0; r < 5; ++r) {
    SCOPED_TRACE(r);
    const ScheduleRowIds& ids = kScheduleRows[r];
    EXPECT_EQ(Box(ids.box)->text(), captions[r]);
    EXPECT_FALSE(Box(ids.box)->isChecked());
    QComboBox* speed = List(ids.speed);
    // Position p shows 10 + p, so the send cases reach speed 30 with position 20 and 199 with the
    // last position, 189.
    EXPECT_EQ(Items(speed), Numbers(10, 199));
    EXPECT_EQ(speed->currentIndex(), -1);
    EXPECT_TRUE(speed->isEnabled());
    EXPECT_FALSE(speed->isEditable());
    EXPECT_GT(speed->y(), previousTop);
    previousTop = speed->y();
    // A zero start id marks a row that has no time pickers; CheckRow uses the same test.
    if (ids.start != 0) {
      EXPECT_EQ(Picker(ids.start)->y(), speed->y());
      EXPECT_LT(Picker(ids.start)->x(), Picker(ids.end)->x());
    }
  }
  EXPECT_TRUE(Control(kScheduleRead)->isHidden());

  for (int id : kDayBoxes) EXPECT_FALSE(Box(id)->isChecked()) << id;
  const char* days[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                        "Friday", "Saturday", "Sunday"};
  for (int d = 0; d < 7; ++d) EXPECT_EQ(Box(kDayBoxes[d])->text(), days[d]);

  EXPECT_EQ(Control<QRadioButton>(kFixedRadio)->text(), "Fixed");
  EXPECT_EQ(Control<QRadioButton>(kAutoRadio)->text(), "Auto");
  EXPECT_FALSE(Control<QRadioButton>(kFixedRadio)->isChecked());
  EXPECT_FALSE(Control<QRadioButton>(kAutoRadio)->isChecked());
  // The same offset as the speed lists: position 75 shows 85.
  EXPECT_EQ(Items(List(kBrightnessList)), Numbers(10, 100));
  EXPECT_EQ(List(kBrightnessList)->currentIndex(), -1);

  for (int id : {kGreenModeList, kRedModeList}) {
    EXPECT_EQ(Items(List(id)), QStringList({"1:Static", "2:Flash"}));
    EXPECT_EQ(Selected(id), "1:Static");
  }
  // "0.6 S" is position 2, and it is the 06 that the "output as created" case expects three times.
  for (int id : {kGreenTimeList, kRedTimeList, kThirdTimeList}) {
    EXPECT_EQ(Items(List(id)), Times());
    EXPECT_EQ(Selected(id), "0.6 S");
  }

  for (int id : {kExtendP1List, kExtendP2List}) {
    EXPECT_EQ(List(id)->count(), 0);
    EXPECT_FALSE(List(id)->isEnabled());
  }
  EXPECT_FALSE(Control(kExtendSetting)->isEnabled());

  for (int id :
       {kScheduleSetting, kDaysSetting, kBrightnessSetting, kOutputSetting, kClockSetting}) {
    EXPECT_EQ(Control<QPushButton>(id)->text(), "Setting");
    EXPECT_TRUE(Control(id)->isEnabled());
    EXPECT_FALSE(Control(id)->accessibleName().isEmpty()) << id;
  }
  EXPECT_EQ(Control<QPushButton>(kClockRead)->text(), "Read");

  // The pickers start at the moment the page was created.
  const QDateTime now = QDateTime::currentDateTime();
  // Date and time are joined before the comparison, so a midnight between the creation of the page
  // and this check does no harm. The minute of slack allows for a slow start.
  const QDateTime shown(Control<QDateEdit>(kClockDate)->date(), Picker(kClockTime)->time());
  EXPECT_LE(std::abs(shown.secsTo(now)), 60);
  EXPECT_TRUE(Control<QDateEdit>(kClockDate)->calendarPopup());
}

// Caption, check state and list are compared after each of three clicks, because the first click
// is special: it checks the box but leaves the caption at "On", and the list was already enabled.
TEST_F(BasePageControls, OnOffBoxSwitchesCaptionAndListTogetherAndLeavesThePickers) {
  const ScheduleRowIds& row = kScheduleRows[0];
  // The pickers start at the current moment, so their values are saved here instead of being
  // compared with fixed times.
  const QTime start = Picker(row.start)->time();
  const QTime end = Picker(row.end)->time();
  struct Step {
    bool checked;
    const char* caption;
  };
  // From the initial state ("On", unchecked, list enabled) the first click checks the box.
  for (const Step& step : {Step{true, "On"}, Step{false, "Off"}, Step{true, "On"}}) {
    // The click goes near the left edge, on the check mark. The default is the widget's centre,
    // which can fall outside the clickable part when the box is wider than its caption.
    QTest::mouseClick(Box(row.box), Qt::LeftButton, {}, QPoint(8, Box(row.box)->height() / 2));
    EXPECT_EQ(Box(row.box)->isChecked(), step.checked);
    EXPECT_EQ(Box(row.box)->text(), step.caption);
    EXPECT_EQ(List(row.speed)->isEnabled(), step.checked);
  }
  EXPECT_EQ(Picker(row.start)->time(), start);
  EXPECT_EQ(Picker(row.end)->time(), end);
  // The other rows did not move, and nothing was sent.
  EXPECT_EQ(Box(kScheduleRows[1].box)->text(), "Off");
  // An enabled list beside the caption "Off" is the state of creation; a box switched off by a
  // click would have disabled its list.
  EXPECT_TRUE(List(kScheduleRows[1].speed)->isEnabled());
  EXPECT_TRUE(link->calls.empty());
}

// A setting prepared on the controls and the exact payload its button sends.
struct SendCase {
  // Goes into the failure trace, which is how a failing case is told from the others.
  const char* name;
  // Runs on a harness made for this case alone, before the button is clicked.
  std::function<void(BasePageHarness&)> prepare;
  int button;
  // Hex text that ParseHex turns into bytes; it covers the whole payload, header included.
  std::string payload;
};

// Clicks the box once, which checks it only if it was unchecked, so call this once per row on a
// new page. For a row without pickers the two times are ignored.
void CheckRow(BasePageHarness& f, int row, QTime start, QTime end, int speedPosition) {
  const ScheduleRowIds& ids = kScheduleRows[row];
  f.Box(ids.box)->click();
  if (ids.start != 0) {
    f.Picker(ids.start)->setTime(start);
    f.Picker(ids.end)->setTime(end);
  }
  // A position of -1 leaves the list with no selection; the row 4 case expects speed 00 for it.
  f.List(ids.speed)->setCurrentIndex(speedPosition);
}

using BasePageSend = BasePageFixture;

// In a schedule row, the bytes after the leading 01 are start hour and minute, end hour and
// minute, and speed. Seconds are dropped: 07:30:45 gives 07 1E, and 23:59:00 gives 17 3B. The end
// 23:59:59 is the exception and goes out as 18 00, that is 24:00.
TEST_F(BasePageSend, EachSettingSendsItsPayload) {
  // One row of the schedule, seven bytes.
  const std::string zeros = " 00 00 00 00 00 00 00";
  // 2C is 44, the size of the whole payload: 9 header bytes plus 23 hex, 35, for five rows of
  // seven. The bytes 57 42 53 are "WBS" in ASCII. The other commands follow the same pattern.
  const std::string wbs = "2C 00 10 57 42 53 00 23 00";
  const std::string allOff = wbs + zeros + zeros + zeros + zeros + zeros;
  const std::vector<SendCase> cases = {
      {"schedule, all unchecked", [](BasePageHarness&) {}, kScheduleSetting, allOff},
      {"schedule, unchecked rows send zeros whatever they show",
       [](BasePageHarness& f) {
         // Speed 60 and a start of 07:00 are on show, but the row is unchecked, so its bytes must
         // stay zero.
         f.List(kScheduleRows[1].speed)->setCurrentIndex(50);
         f.Picker(kScheduleRows[1].start)->setTime(QTime(7, 0));
       },
       kScheduleSetting, allOff},
      {"row 1 08:00:00-23:59:59 at 30",
       [](BasePageHarness& f) { CheckRow(f, 0, QTime(8, 0, 0), QTime(23, 59, 59), 20); },
       kScheduleSetting, wbs + " 01 08 00 18 00 1E 00" + zeros + zeros + zeros + zeros},
      {"row 2 07:30:45-23:59:00 at 199",
       [](BasePageHarness& f) { CheckRow(f, 1, QTime(7, 30, 45), QTime(23, 59, 0), 189); },
       kScheduleSetting, wbs + zeros + " 01 07 1E 17 3B C7 00" + zeros + zeros + zeros},
      {"Other at 120", [](BasePageHarness& f) { CheckRow(f, 4, {}, {}, 110); }, kScheduleSetting,
       wbs + zeros + zeros + zeros + zeros + " 01 00 00 00 00 78 00"},
      {"row 4 checked, no speed chosen",
       [](BasePageHarness& f) { CheckRow(f, 3, QTime(0, 0), QTime(1, 2, 3), -1); },
       kScheduleSetting, wbs + zeros + zeros + zeros + " 01 00 00 01 02 00 00" + zeros},
      {"row 3 checked with its list disabled by a second click... then a third",
       [](BasePageHarness& f) {
         CheckRow(f, 2, QTime(6, 5), QTime(7, 6), 0);
         // The second click switches the row off and disables its list, the third switches it on
         // again. The values set before must survive both: position 0 is speed 10, sent as 0A.
         f.Box(kScheduleRows[2].box)->click();
         f.Box(kScheduleRows[2].box)->click();
       },
       kScheduleSetting, wbs + zeros + zeros + " 01 06 05 07 06 0A 00" + zeros + zeros},
      {"Monday and Sunday",
       [](BasePageHarness& f) {
         // Eight bytes follow the header: a zero, then Monday to Sunday. These two clicks
         // therefore set the second and the last of them.
         f.Box(kDayBoxes[0])->click();
         f.Box(kDayBoxes[6])->click();
       },
       kDaysSetting, "11 00 10 57 42 44 00 08 00 00 01 00 00 00 00 00 01"},
      {"no day", [](BasePageHarness&) {}, kDaysSetting,
       "11 00 10 57 42 44 00 08 00 00 00 00 00 00 00 00 00"},
      {"brightness as created", [](BasePageHarness&) {}, kBrightnessSetting,
       "0B 00 10 57 42 42 00 02 00 01 00"},
      {"brightness auto, whatever the list",
       [](BasePageHarness& f) {
         f.Click(kAutoRadio);
         // Shows 85, which would be 55 hex, but in Auto the expected value byte stays 46.
         f.List(kBrightnessList)->setCurrentIndex(75);
       },
       kBrightnessSetting, "0B 00 10 57 42 42 00 02 00 02 46"},
      {"brightness fixed 85",
       [](BasePageHarness& f) {
         // Mode byte 01 is also expected from a page on which neither radio is checked, as in the
         // "as created" case.
         f.Click(kFixedRadio);
         f.List(kBrightnessList)->setCurrentIndex(75);
       },
       kBrightnessSetting, "0B 00 10 57 42 42 00 02 00 01 55"},
      {"output as created", [](BasePageHarness&) {}, kOutputSetting,
       "0F 00 10 57 42 4D 00 06 00 01 06 01 06 00 06"},
      {"output green flash 1.5, red static 0.4, third 4.9",
       [](BasePageHarness& f) {
         // Position 1 is "2:Flash" and is sent as 02. The times go out in tenths: positions 11, 0
         // and 45 are 15, 4 and 49, or 0F, 04 and 31.
         f.List(kGreenModeList)->setCurrentIndex(1);
         f.List(kGreenTimeList)->setCurrentIndex(11);
         f.List(kRedTimeList)->setCurrentIndex(0);
         f.List(kThirdTimeList)->setCurrentIndex(45);
       },
       kOutputSetting, "0F 00 10 57 42 4D 00 06 00 02 0F 01 04 00 31"},
      {"clock 15 March 2024 14:05:09",
       [](BasePageHarness& f) {
         // The year takes two bytes, high byte first: 2024 is 07 E8.
         f.Control<QDateEdit>(kClockDate)->setDate(QDate(2024, 3, 15));
         f.Picker(kClockTime)->setTime(QTime(14, 5, 9));
       },
       kClockSetting, "10 00 10 57 42 54 00 07 00 07 E8 03 0F 0E 05 09"},
  };
  for (const SendCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto fresh = std::make_unique<BasePageHarness>();  // every case starts from a new page
    c.prepare(*fresh);
    QTest::mouseClick(fresh->Control<QPushButton>(c.button), Qt::LeftButton);
    // Must hold before calls[0] is read. A failure here ends the whole test, so later cases do not
    // run.
    ASSERT_EQ(fresh->link->calls.size(), 1u);
    Bytes expected;
    ASSERT_TRUE(ParseHex(c.payload, expected));
    // Both sides pass through ToHex so that a mismatch prints as readable bytes.
    EXPECT_EQ(ToHex(fresh->link->calls[0].payload), ToHex(expected));
    EXPECT_EQ(fresh->link->calls[0].n, 3);
    EXPECT_TRUE(fresh->messages.messages.empty());
  }
}

TEST_F(BasePageSend, ClockSettingRightAfterCreationSendsThePickersMoment) {
  // Read before the click, so the payload is compared with what the page shows and not with a
  // clock that runs on.
  const QDate date = Control<QDateEdit>(kClockDate)->date();
  const QTime time = Picker(kClockTime)->time();
  Click(kClockSetting);
  ASSERT_EQ(link->calls.size(), 1u);
  const Bytes& sent = link->calls[0].payload;
  // Nine header bytes and seven of date and time; the indexed reads below depend on this size.
  ASSERT_EQ(sent.size(), 16u);
  EXPECT_EQ(sent[9] << 8 | sent[10], date.year());
  EXPECT_EQ(sent[11], date.month());
  EXPECT_EQ(sent[12], date.day());
  EXPECT_EQ(sent[13], time.hour());
  EXPECT_EQ(sent[14], time.minute());
  EXPECT_EQ(sent[15], time.second());
}

TEST_F(BasePageSend, ARefusedSettingShowsItsLinkErrorOnceAndChangesNoControl) {
  // Queued for the next request. Choosing the radio sends nothing, so the brightness setting is
  // the one that receives it.
  link->answers.push_back({kLinkBadCrc, {}});
  Click(kAutoRadio);
  Click(kBrightnessSetting);
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, "Error 0X45");
  EXPECT_EQ(messages.messages[0].caption, "KestroSetup");
  EXPECT_TRUE(Control<QRadioButton>(kAutoRadio)->isChecked());
}

using BasePageNoLink = BasePageFixture;

TEST_F(BasePageNoLink, EveryButtonSaysToConnectFirstOnceAndSendsNothing) {
  // From here the harness's link pointer is null, so this test may look at the messages but not at
  // recorded calls.
  Unlinked();
  for (int button : {kScheduleSetting, kDaysSetting, kBrightnessSetting, kOutputSetting, kClockRead,
                     kClockSetting}) {
    SCOPED_TRACE(button);
    // Emptied for each button, so that the count below belongs to this click alone.
    messages.messages.clear();
    Click(button);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_TRUE(messages.messages[0].text.contains("Connect first"));
  }
}

}  // namespace
}  // namespace kestro::test
