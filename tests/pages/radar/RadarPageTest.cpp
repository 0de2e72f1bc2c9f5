/*
 * Checks the Radar page in both directions without a simulator: what its buttons send, and what
 * its lists show for a block from the sign. The send tests install a RecordingLink, which keeps
 * each payload and can be given an answer in advance; the fill tests hand a block to the sheet and
 * read the lists back. Each test gets a fresh page and sheet from RadarPageFixture, and tables of
 * cases drive the larger tests, with SCOPED_TRACE naming the case that failed.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <array>
#include <memory>
#include <vector>

#include "link/Bytes.h"
#include "tests/pages/radar/RadarPageFixture.h"
#include "tests/pages/support/ListItems.h"
#include "tests/shell/support/RecordingLink.h"

namespace kestro::test {
namespace {

using RadarPageControls = RadarPageFixture;

// Looks at the page as built, before any click or block, so the selections are the page's own
// defaults.
TEST_F(RadarPageControls, SixRowsWithTheirItemsInitialSelectionsAndButtons) {
  EXPECT_EQ(page.Caption(), "Radar");
  EXPECT_EQ(sheet.tabText(0), "Radar");

  struct Row {
    const char* label;
    int list;
    QStringList items;
    int selected;
    int button;
    bool enabled;
  };
  // selected is a position, not a value: 7 in the list 1 to 9 shows "8", while 25 in 0 to 30 shows
  // "25".
  const std::vector<Row> rows = {
      {"Range", kRangeList, Numbers(1, 9), 7, kRangeButton, true},
      {"Target Type", kTargetTypeList, {"Faster", "Strongnest"}, 0, kTargetTypeButton, false},
      {"Cos Horizontal", kCosHorizontalList, Numbers(0, 30), 25, kCosHorizontalButton, true},
      {"Speed Unit", kSpeedUnitList, {"KPH", "MPH"}, 0, kSpeedUnitButton, true},
      {"Direction ", kDirectionList, {"Same", "Opposite", "All"}, 1, kDirectionButton, false},
      {"Cos Vertical", kCosVerticalList, Numbers(0, 30), 25, kCosVerticalButton, true},
  };
  QStringList labels;
  for (QLabel* label : page.findChildren<QLabel*>()) labels << label->text();
  // Below any valid top, so a first row at y = 0 still passes the comparison.
  int previousTop = -1;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_TRUE(labels.contains(row.label));
    QComboBox* list = List(row.list);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isEditable());
    EXPECT_EQ(Items(list), row.items);
    EXPECT_EQ(list->currentIndex(), row.selected);
    QPushButton* button = Button(row.button);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Setting");
    EXPECT_EQ(button->isEnabled(), row.enabled);
    // Rows run top to bottom, list and button side by side.
    EXPECT_GT(list->y(), previousTop);
    EXPECT_EQ(button->y(), list->y());
    EXPECT_GT(button->x(), list->x());
    previousTop = list->y();
  }
}

// What each "Setting" button sends for a selection: the exact payload, answered by 3 bytes.
struct SendCase {
  const char* name;
  int list;
  int position;
  int button;
  // Lets the loop call the handler directly for rows whose button is disabled and so cannot be
  // clicked.
  void (CRadarPage::*handler)();
  const char* payload;
};

// The sheet takes ownership of the link; the raw pointer is kept only to inspect calls and queue
// answers, and is valid as long as the sheet keeps that link.
class RadarPageSend : public RadarPageFixture {
 protected:
  RadarPageSend() {
    auto owned = std::make_unique<RecordingLink>();
    link = owned.get();
    sheet.InstallLink(std::move(owned));
  }
  RecordingLink* link;
};

TEST_F(RadarPageSend, EachRowSendsItsCommandWithTheValueOfItsList) {
  // The last payload byte is the value. Position 7 of the Range list is 8, sent as 08; position 30
  // of Cos Horizontal is sent as 1E, which is 30; the text lists send a letter, such as 4D ("M")
  // for MPH.
  const std::vector<SendCase> cases = {
      {"Range 8", kRangeList, 7, kRangeButton, &CRadarPage::OnSetRange,
       "0A 00 10 57 72 52 00 01 00 08"},
      {"Range 1", kRangeList, 0, kRangeButton, &CRadarPage::OnSetRange,
       "0A 00 10 57 72 52 00 01 00 01"},
      {"Target Type Strongnest", kTargetTypeList, 1, kTargetTypeButton,
       &CRadarPage::OnSetTargetType, "0A 00 10 57 72 54 00 01 00 53"},
      {"Target Type Faster", kTargetTypeList, 0, kTargetTypeButton, &CRadarPage::OnSetTargetType,
       "0A 00 10 57 72 54 00 01 00 46"},
      {"Cos Horizontal 30", kCosHorizontalList, 30, kCosHorizontalButton,
       &CRadarPage::OnSetCosHorizontal, "0A 00 10 57 72 48 00 01 00 1E"},
      {"Speed Unit MPH", kSpeedUnitList, 1, kSpeedUnitButton, &CRadarPage::OnSetSpeedUnit,
       "0A 00 10 57 72 53 00 01 00 4D"},
      {"Speed Unit KPH", kSpeedUnitList, 0, kSpeedUnitButton, &CRadarPage::OnSetSpeedUnit,
       "0A 00 10 57 72 53 00 01 00 4B"},
      {"Direction Same", kDirectionList, 0, kDirectionButton, &CRadarPage::OnSetDirection,
       "0A 00 10 57 72 44 00 01 00 53"},
      {"Direction All", kDirectionList, 2, kDirectionButton, &CRadarPage::OnSetDirection,
       "0A 00 10 57 72 44 00 01 00 41"},
      {"Cos Vertical 0", kCosVerticalList, 0, kCosVerticalButton, &CRadarPage::OnSetCosVertical,
       "0A 00 10 57 72 56 00 01 00 00"},
  };
  for (const SendCase& sendCase : cases) {
    SCOPED_TRACE(sendCase.name);
    // Calls pile up across cases; without this the count of one below would hold only for the
    // first.
    link->calls.clear();
    List(sendCase.list)->setCurrentIndex(sendCase.position);
    QPushButton* button = Button(sendCase.button);
    QTest::mouseClick(button, Qt::LeftButton);
    if (!button->isEnabled()) {
      // A disabled button sends nothing; its handler still builds the command.
      EXPECT_TRUE(link->calls.empty());
      (page.*sendCase.handler)();
    }
    // Holds for both routes: one call from the click, or one from the handler after a click that
    // did nothing.
    ASSERT_EQ(link->calls.size(), 1u);
    Bytes expected;
    ASSERT_TRUE(ParseHex(sendCase.payload, expected));
    EXPECT_EQ(link->calls[0].payload, expected);
    EXPECT_EQ(link->calls[0].n, 3);
    // Sending changes no selection.
    EXPECT_EQ(List(sendCase.list)->currentIndex(), sendCase.position);
  }
  EXPECT_TRUE(messages.messages.empty());
}

TEST_F(RadarPageSend, ARefusedSettingShowsItsLinkErrorOnce) {
  // Queued before the click, so the page's next send gets it. The message is the same one a silent
  // simulator causes in RadarPageSimTest.
  link->answers.push_back({kLinkNoReply, {}});
  QTest::mouseClick(Button(kCosHorizontalButton), Qt::LeftButton);
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, "Error 0X42");
  EXPECT_EQ(messages.messages[0].caption, "KestroSetup");
}

using RadarPageNoLink = RadarPageFixture;

// This fixture installs no link, so the click has nothing to send through.
TEST_F(RadarPageNoLink, SettingBeforeConnectingSaysToConnectFirst) {
  QTest::mouseClick(Button(kRangeButton), Qt::LeftButton);
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_TRUE(messages.messages[0].text.contains("Connect first"));
}

// A stored RadarBlock and the selections the page shows for it.
struct FillCase {
  const char* name;
  // Byte 0 selects the direction, 1 the range, 2 the speed unit, 4 the horizontal and 5 the
  // vertical cosine. Bytes left out of an initializer are zero.
  std::array<std::uint8_t, 10> block;
  const char* range;
  const char* cosHorizontal;
  const char* cosVertical;
  const char* speedUnit;
  const char* direction;
};

using RadarPageFill = RadarPageFixture;

// A value with no matching item ends on the last one: range 0 or 10 shows "9", a cosine of 31
// shows "30", and an unknown direction byte shows "All". Letters match by exact case, so 'k' ends
// on "MPH".
TEST_F(RadarPageFill, SelectsTheFirstMatchOrLeavesTheLastItemTried) {
  const std::vector<FillCase> cases = {
      {"initial block", {0x4F, 0x08, 0x4B, 0x00, 0x19, 0x19}, "8", "25", "25", "KPH", "Opposite"},
      {"other values", {'S', 1, 'M', 'S', 0, 30, 1, 2, 3, 4}, "1", "0", "30", "MPH", "Same"},
      {"range 0", {'A', 0, 'K', 0, 3, 4}, "9", "3", "4", "KPH", "All"},
      {"range 10", {'O', 10, 'K', 0, 25, 25}, "9", "25", "25", "KPH", "Opposite"},
      {"cosines above 30", {'O', 8, 'K', 0, 31, 255}, "8", "30", "30", "KPH", "Opposite"},
      {"lower-case s", {'s', 8, 'K', 0, 25, 25}, "8", "25", "25", "KPH", "All"},
      {"direction 0", {0, 8, 'K', 0, 25, 25}, "8", "25", "25", "KPH", "All"},
      {"speed unit k", {'S', 8, 'k', 0, 25, 25}, "8", "25", "25", "MPH", "Same"},
      {"speed unit 0", {'S', 8, 0, 0, 25, 25}, "8", "25", "25", "MPH", "Same"},
  };
  for (const FillCase& fillCase : cases) {
    SCOPED_TRACE(fillCase.name);
    // Start from other selections, so that every list must move; Target Type must not.
    List(kRangeList)->setCurrentIndex(2);
    // Neither 7 nor the range "3" set above is expected by any case, so a list that failed to move
    // is caught.
    List(kCosHorizontalList)->setCurrentIndex(7);
    List(kCosVerticalList)->setCurrentIndex(7);
    // No selection at all, since with so few items a real one could match the expected text by
    // chance.
    List(kSpeedUnitList)->setCurrentIndex(-1);
    List(kDirectionList)->setCurrentIndex(-1);
    // Tried with both items, so a page that reset Target Type to a fixed one would fail in one of
    // the rounds.
    for (int targetType : {1, 0}) {
      List(kTargetTypeList)->setCurrentIndex(targetType);
      sheet.SetConfigBlock(fillCase.block.data(), 10, 3);
      EXPECT_EQ(Selected(kRangeList), fillCase.range);
      EXPECT_EQ(Selected(kCosHorizontalList), fillCase.cosHorizontal);
      EXPECT_EQ(Selected(kCosVerticalList), fillCase.cosVertical);
      EXPECT_EQ(Selected(kSpeedUnitList), fillCase.speedUnit);
      EXPECT_EQ(Selected(kDirectionList), fillCase.direction);
      EXPECT_EQ(List(kTargetTypeList)->currentIndex(), targetType);
    }
  }
  // Showing a block sends nothing, so there was nothing to report.
  EXPECT_TRUE(messages.messages.empty());
  // Filling the lists must not enable the two buttons that start out disabled.
  EXPECT_FALSE(Button(kTargetTypeButton)->isEnabled());
  EXPECT_FALSE(Button(kDirectionButton)->isEnabled());
}

}  // namespace
}  // namespace kestro::test
