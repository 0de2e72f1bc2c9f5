// What the Base page shows for a stored work block: a table of blocks and control states.
#include <gtest/gtest.h>

#include <QTest>
#include <array>
#include <functional>
#include <vector>

#include "tests/pages/base/BasePageFixture.h"

namespace kestro::test {
namespace {

using Block = std::array<std::uint8_t, 82>;

// A block with every field at a value the lists hold.
Block PlainBlock() {
  // Bytes not set below stay zero.
  Block b{};
  const std::uint8_t days[] = {1, 1, 1, 1, 1, 0, 0};
  std::copy(std::begin(days), std::end(days), b.begin() + 1);
  // Each row is the on flag, start hour and minute, end hour and minute, and speed: Item1 runs
  // from 08:00 to 17:30 at 30. Rows begin 8 bytes apart from byte 8 and fill 6 of them, so Item2
  // starts at byte 16 and its speed is byte 21.
  const std::uint8_t sections[5][6] = {{1, 8, 0, 17, 30, 30},
                                       {1, 6, 15, 24, 0, 45},
                                       {0, 1, 2, 3, 4, 80},
                                       {1, 0, 0, 23, 59, 199},
                                       {1, 9, 9, 9, 9, 120}};
  for (int s = 0; s < 5; ++s) std::copy(sections[s], sections[s] + 6, b.begin() + 8 + 8 * s);
  b[54] = 1;   // redMode
  b[55] = 2;   // greenMode
  b[56] = 6;   // redTime
  b[57] = 15;  // greenTime
  b[59] = 49;  // thirdTime
  b[61] = 1;   // brightnessMode fixed
  b[62] = 85;
  return b;
}

// One control's state as text: a list's selection (" disabled" when it is), a box's check and
// caption, a radio button's check, a picker's time.
std::string State(QWidget* control) {
  if (auto* list = qobject_cast<QComboBox*>(control)) {
    return list->currentText().toStdString() + (list->isEnabled() ? "" : " disabled");
  }
  if (auto* box = qobject_cast<QCheckBox*>(control)) {
    return (box->isChecked() ? "[x] " : "[ ] ") + box->text().toStdString();
  }
  if (auto* radio = qobject_cast<QRadioButton*>(control)) {
    return radio->isChecked() ? "(x)" : "( )";
  }
  if (auto* picker = qobject_cast<QTimeEdit*>(control)) {
    return picker->time().toString("HH:mm:ss").toStdString();
  }
  // Also reached for a null pointer, as qobject_cast passes null through. A missing control thus
  // fails the comparison instead of crashing.
  return "?";
}

struct Expect {
  int id;
  const char* state;
};

struct FillCase {
  const char* name;
  // Edits a copy of PlainBlock, so a case names only the bytes it is about.
  std::function<void(Block&)> change;
  std::vector<Expect> expected;
};

// Puts every control somewhere the fill must move it from (or leave it at).
void Unsettle(BasePageHarness& f) {
  for (const ScheduleRowIds& row : kScheduleRows) {
    // "Other" has no pickers to set.
    if (row.start == 0) continue;
    // The fill gives times with 0 seconds or 23:59:59, so 12:34:56 afterwards means that the
    // picker was left alone.
    f.Picker(row.start)->setTime(QTime(12, 34, 56));
    f.Picker(row.end)->setTime(QTime(12, 34, 56));
  }
  for (int id : {kRedTimeList, kGreenTimeList, kThirdTimeList}) f.List(id)->setCurrentIndex(10);
  f.Click(kAutoRadio);
  f.List(kBrightnessList)->setCurrentIndex(40);  // "50"
  // Saturday is off in PlainBlock, so the fill has to clear this box, not just set others.
  f.Box(kDayBoxes[5])->setChecked(true);
}

TEST(BasePageFill, WorkBlocksAndWhatThePageShows) {
  // Numbers a list doesn't hold end on its last item, as speed 5 on "199" and brightness level 5
  // on "100". Brightness modes other than 1 and 2 leave the radios and the level as they were.
  const std::vector<FillCase> cases = {
      {"plain block",
       [](Block&) {},
       {{1002, "0.6 S"},      {1015, "1.5 S"},      {1003, "4.9 S"},        {1059, "[x] On"},
        {1011, "08:00:00"},   {1010, "17:30:00"},   {1064, "30"},           {1060, "[x] On"},
        {1007, "06:15:00"},   {1008, "23:59:59"},   {1065, "45"},           {1061, "[ ] Off"},
        {1012, "12:34:56"},   {1014, "12:34:56"},   {1022, "30 disabled"},  {1062, "[x] On"},
        {1009, "00:00:00"},   {1013, "23:59:00"},   {1021, "199"},          {1063, "[x] On"},
        {1020, "120"},        {kFixedRadio, "(x)"}, {kAutoRadio, "( )"},    {1006, "85"},
        {1036, "[x] Monday"}, {1040, "[x] Friday"}, {1041, "[ ] Saturday"}, {1042, "[ ] Sunday"},
        {1035, "1:Static"},   {1043, "2:Flash"}}},
      {"switched-off row with any speed",
       [](Block& b) {
         // Bytes 8 and 13 are Item1's flag and speed. A row that is off keeps its pickers, and its
         // speed list shows 30, not the stored 150.
         b[8] = 0;
         b[13] = 150;
       },
       {{1059, "[ ] Off"}, {1011, "12:34:56"}, {1010, "12:34:56"}, {1064, "30 disabled"}}},
      {"speeds 5 and 200",
       [](Block& b) {
         b[13] = 5;
         b[21] = 200;
       },
       {{1064, "199"}, {1065, "199"}}},
      {"start hour 24, end 25:00, minute 60",
       [](Block& b) {
         // Hours from 24 up show as 23:59:59 whatever the minute. Item4's minute 60 is cut to 59
         // and its hour 7 is kept.
         b[9] = 24;
         b[10] = 30;
         b[11] = 25;
         b[33] = 7;
         b[34] = 60;
       },
       {{1011, "23:59:59"}, {1010, "23:59:59"}, {1064, "30"}, {1009, "07:59:00"}, {1021, "199"}}},
      {"brightness 0 and 3 touch nothing",
       [](Block& b) { b[61] = 0; },
       {{kFixedRadio, "( )"}, {kAutoRadio, "(x)"}, {1006, "50"}}},
      {"brightness 3",
       [](Block& b) { b[61] = 3; },
       {{kFixedRadio, "( )"}, {kAutoRadio, "(x)"}, {1006, "50"}}},
      {"brightness 1 at level 5",
       [](Block& b) { b[62] = 5; },
       {{kFixedRadio, "(x)"}, {kAutoRadio, "( )"}, {1006, "100"}}},
      {"brightness 2 leaves the level list",
       [](Block& b) { b[61] = 2; },
       {{kFixedRadio, "( )"}, {kAutoRadio, "(x)"}, {1006, "50"}}},
      {"red times 50 and 3",
       [](Block& b) {
         b[56] = 50;
         b[57] = 3;
       },
       {{1002, "4.9 S"}, {1015, "4.9 S"}}},
      {"green mode 0, red mode 12",
       [](Block& b) {
         // Modes that match no item select the last one. 12 must not be taken for "1:Static"
         // because of its first digit.
         b[55] = 0;
         b[54] = 12;
       },
       {{1043, "2:Flash"}, {1035, "2:Flash"}}},
      {"green mode 12, red mode 2",
       [](Block& b) {
         b[55] = 12;
         b[54] = 2;
       },
       {{1043, "2:Flash"}, {1035, "2:Flash"}}},
      {"weekDays byte 2", [](Block& b) { b[7] = 2; }, {{1042, "[x] Sunday"}}},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new page for each case, so nothing from the case before can satisfy this one.
    BasePageHarness f;
    Unsettle(f);
    Block block = PlainBlock();
    c.change(block);
    f.Store(block);
    for (const Expect& e : c.expected) {
      EXPECT_EQ(State(f.Control(e.id)), e.state) << "control " << e.id;
    }
    // The fill sends nothing and leaves the extension group and the clock alone.
    EXPECT_TRUE(f.link->calls.empty());
    EXPECT_TRUE(f.messages.messages.empty());
    EXPECT_FALSE(f.Control(kExtendSetting)->isEnabled());
    EXPECT_EQ(f.List(kExtendP1List)->count(), 0);
  }
}

TEST(BasePageFill, EndOfDayTravelsBackAsHour24AndEveryRowKeepsItsValues) {
  BasePageHarness f;
  Block block = PlainBlock();
  block[9] = 24;  // Item1 starts at the end of the day
  f.Store(block);
  f.Click(kScheduleSetting);
  ASSERT_EQ(f.link->calls.size(), 1u);
  // Item1's start was shown as 23:59:59 and goes out as 18 00, which is 24:00, while Item4's end,
  // 23:59:00, stays 17 3B. Item3 is off and sends only zeros, and "Other" sends its flag and speed
  // with zeros for the times.
  EXPECT_EQ(ToHex(f.link->calls[0].payload),
            "2C 00 10 57 42 53 00 23 00 "
            "01 18 00 11 1E 1E 00 01 06 0F 18 00 2D 00 00 00 00 00 00 00 00 "
            "01 00 00 17 3B C7 00 01 00 00 00 00 78 00");
}

TEST(BasePageFill, AClickedBoxAfterAFillFollowsTheBox) {
  BasePageHarness f;
  Block block = PlainBlock();
  f.Store(block);
  const ScheduleRowIds& off = kScheduleRows[2];  // shown switched off
  f.Box(off.box)->click();
  EXPECT_EQ(State(f.Box(off.box)), "[x] On");
  // The list is enabled again and still shows 30, not the 80 stored for this row.
  EXPECT_EQ(State(f.List(off.speed)), "30");
}

}  // namespace
}  // namespace kestro::test
