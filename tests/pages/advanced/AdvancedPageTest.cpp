/*
 * Drives CAdvancedPage offscreen through its controls and compares what it shows and sends with
 * fixed tables. The send tests install a RecordingLink, load it with answers where the reply
 * matters, press a button, then read the recorded calls and the messages. Buttons that are
 * disabled are covered by calling their handler on the page. The remaining tests check the fresh
 * controls, the page without a link and the two lists that follow a stored block. gtest builds a
 * new fixture for each test, but the rows of a table share one page, so control state carries over
 * from row to row.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/Bytes.h"
#include "pages/advanced/CAdvancedPage.h"
#include "tests/pages/advanced/AdvancedControlIds.h"
#include "tests/pages/support/ListItems.h"
#include "tests/pages/support/PageFixture.h"
#include "tests/shell/support/RecordingLink.h"

namespace kestro::test {
namespace {

// The page in a sheet, offscreen, with its controls built.
class AdvancedPageFixture : public PageFixture<CAdvancedPage> {
 public:  // the cases' set-up steps reach the controls
  QLineEdit* Edit(int id) { return Control<QLineEdit>(id); }
  void Click(int id) { QTest::mouseClick(Control<QPushButton>(id), Qt::LeftButton); }
  // The title of the group a control sits in.
  QString GroupOf(int id) {
    // Climbs from the control's parent to the nearest group box, so layouts or plain widgets in
    // between don't matter. The id must exist, because the result of Control is dereferenced at
    // once.
    for (QObject* up = Control(id)->parent(); up != nullptr; up = up->parent()) {
      if (auto* group = qobject_cast<QGroupBox*>(up)) return group->title();
    }
    // A control outside any group gives an empty title, which fails the comparison with a real
    // one.
    return {};
  }
};

using AdvancedPageControls = AdvancedPageFixture;

TEST_F(AdvancedPageControls, SixGroupsWithTheirItemsInitialStatesAndButtons) {
  EXPECT_EQ(page.Caption(), "Advanced Setup");
  EXPECT_EQ(sheet.tabText(0), "Advanced Setup");

  // Sorting makes the check independent of the order in which the page creates its groups. The
  // whole list is compared, so an added group fails as well as a missing one.
  QStringList groups;
  for (QGroupBox* group : page.findChildren<QGroupBox*>()) groups << group->title();
  groups.sort();
  EXPECT_EQ(groups,
            QStringList({"Cut Speed", "Distance", "Limit Mode", "Misc", "Record Mode", "Test"}));
  QStringList labels;
  for (QLabel* label : page.findChildren<QLabel*>()) labels << label->text();
  labels.sort();
  EXPECT_EQ(labels, QStringList({"Cut Speed", "Far Area", "Limit Mode", "Meter", "Meter", "Mode",
                                 "Near Area"}));

  struct ListCase {
    int id;
    const char* group;
    QStringList items;
    int selected;
    bool editable;
  };
  // The cut speed list starts at 10, so index 155 is the text "165" and the last index, 189, is
  // "199". Only the record mode list is editable, which is why the send cases also type free text
  // into it.
  const std::vector<ListCase> lists = {
      {kCutSpeedList, "Cut Speed", Numbers(10, 199), 155, false},
      {kLimitModeList, "Limit Mode", {"1:Limit Up", "2:Limit Down", "3:Limit Middle"}, 0, false},
      {kRecordModeList, "Record Mode", {"1:Always", "2:Never", "3:With Display"}, 0, true},
  };
  for (const ListCase& c : lists) {
    SCOPED_TRACE(c.group);
    QComboBox* list = List(c.id);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(GroupOf(c.id), c.group);
    EXPECT_EQ(Items(list), c.items);
    EXPECT_EQ(list->currentIndex(), c.selected);
    EXPECT_EQ(list->isEditable(), c.editable);
  }
  EXPECT_EQ(List(kCutSpeedList)->currentText(), "165");

  struct ButtonCase {
    int id;
    const char* group;
    const char* text;
    bool enabled;
  };
  const std::vector<ButtonCase> buttons = {
      {kCutSpeedButton, "Cut Speed", "Setting", true},
      {kDistanceButton, "Distance", "Setting", false},
      {kLimitModeButton, "Limit Mode", "Setting", true},
      {kRecordModeButton, "Record Mode", "Setting", false},
      {kTestButton, "Test", "Test", true},
      {kMiscButton, "Misc", "Setting", false},
  };
  QStringList accessibleNames;
  for (const ButtonCase& c : buttons) {
    SCOPED_TRACE(c.id);
    auto* button = Control<QPushButton>(c.id);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(GroupOf(c.id), c.group);
    EXPECT_EQ(button->text(), c.text);
    EXPECT_EQ(button->isEnabled(), c.enabled);
    accessibleNames << button->accessibleName();
  }
  // Screen readers tell the five "Setting" buttons apart.
  accessibleNames.removeDuplicates();
  // Six names for six buttons means that no two are equal. One empty name would still pass this
  // count, hence the separate check for it.
  EXPECT_EQ(accessibleNames.size(), 6);
  EXPECT_FALSE(accessibleNames.contains(QString()));

  for (int id : {kNearEdit, kFarEdit, kPhotoReadingEdit}) {
    EXPECT_TRUE(Edit(id)->text().isEmpty()) << id;
  }
  EXPECT_EQ(GroupOf(kNearEdit), "Distance");
  EXPECT_EQ(GroupOf(kPhotoReadingEdit), "Test");
  EXPECT_TRUE(Edit(kPhotoReadingEdit)->isReadOnly());
  EXPECT_FALSE(Edit(kNearEdit)->isReadOnly());
  EXPECT_EQ(Control<QRadioButton>(kDisplayPanelRadio)->text(), "Display Panel");
  EXPECT_EQ(Control<QRadioButton>(kPhotoSensorRadio)->text(), "Photo Sensor");
  // Neither radio is checked at first, so "Test" can be pressed with no test chosen.
  EXPECT_FALSE(Control<QRadioButton>(kDisplayPanelRadio)->isChecked());
  EXPECT_FALSE(Control<QRadioButton>(kPhotoSensorRadio)->isChecked());
  EXPECT_EQ(Control<QCheckBox>(kOpenDoorAlertCheck)->text(), "Open Door Alert");
  EXPECT_FALSE(Control<QCheckBox>(kOpenDoorAlertCheck)->isChecked());
  EXPECT_EQ(GroupOf(kOpenDoorAlertCheck), "Misc");
}

TEST_F(AdvancedPageControls, DistanceEditsTakeOnlyDigitsWhenTyped) {
  QLineEdit* nearEdit = Edit(kNearEdit);
  // The text is typed key by key because the filter is expected to act on keystrokes: from "1a-2 "
  // only 1 and 2 remain.
  QTest::keyClicks(nearEdit, "1a-2 ");
  EXPECT_EQ(nearEdit->text(), "12");
  QLineEdit* farEdit = Edit(kFarEdit);
  QTest::keyClicks(farEdit, "12345x");
  EXPECT_EQ(farEdit->text(), "12345");  // the length is the handler's check, not the edit's
}

// The sheet owns the link. The raw pointer is kept so that tests can queue answers and read calls,
// and it is valid only as long as the sheet holds that link.
class AdvancedPageSend : public AdvancedPageFixture {
 public:
  AdvancedPageSend() {
    auto owned = std::make_unique<RecordingLink>();
    link = owned.get();
    sheet.InstallLink(std::move(owned));
  }
  void Check(int id) { Control<QRadioButton>(id)->setChecked(true); }
  RecordingLink* link;
};

// What each button sends after the controls were set up: the exact payload and reply length.
// The disabled buttons are reached through their handlers.
struct SendCase {
  const char* name;
  std::function<void(AdvancedPageSend&)> setUp;
  int button;
  // Called on the page itself when the button is disabled and a click can't reach it.
  void (CAdvancedPage::*handler)();
  const char* payload;
  std::int32_t replyLength;
};

TEST_F(AdvancedPageSend, EachButtonSendsItsCommandWithTheValueOfItsControls) {
  // The order matters for the first row: it expects A5, which is 165, the selection of a fresh
  // page, and later rows move that list. Typed record modes send their leading number, so
  // "12:Sometimes" gives 0C, while "Never" and an empty text give 0. Distances take two bytes
  // each, high byte first, and an empty near edit counts as 0.
  const std::vector<SendCase> cases = {
      {"cut speed after creation", [](auto&) {}, kCutSpeedButton, &CAdvancedPage::OnSetCutSpeed,
       "0A 00 10 57 41 43 00 01 00 A5", 3},
      {"cut speed 10", [](auto& t) { t.List(kCutSpeedList)->setCurrentIndex(0); }, kCutSpeedButton,
       &CAdvancedPage::OnSetCutSpeed, "0A 00 10 57 41 43 00 01 00 0A", 3},
      {"cut speed 199", [](auto& t) { t.List(kCutSpeedList)->setCurrentIndex(189); },
       kCutSpeedButton, &CAdvancedPage::OnSetCutSpeed, "0A 00 10 57 41 43 00 01 00 C7", 3},
      {"limit mode 2:Limit Down", [](auto& t) { t.List(kLimitModeList)->setCurrentIndex(1); },
       kLimitModeButton, &CAdvancedPage::OnSetLimitMode, "0A 00 10 57 41 4C 00 01 00 02", 3},
      {"limit mode 3:Limit Middle", [](auto& t) { t.List(kLimitModeList)->setCurrentIndex(2); },
       kLimitModeButton, &CAdvancedPage::OnSetLimitMode, "0A 00 10 57 41 4C 00 01 00 03", 3},
      {"record mode 3:With Display", [](auto& t) { t.List(kRecordModeList)->setCurrentIndex(2); },
       kRecordModeButton, &CAdvancedPage::OnSetRecordMode, "0A 00 10 57 41 52 00 01 00 03", 3},
      {"record mode typed Never", [](auto& t) { t.List(kRecordModeList)->setEditText("Never"); },
       kRecordModeButton, &CAdvancedPage::OnSetRecordMode, "0A 00 10 57 41 52 00 01 00 00", 3},
      {"record mode typed 12:",
       [](auto& t) { t.List(kRecordModeList)->setEditText("12:Sometimes"); }, kRecordModeButton,
       &CAdvancedPage::OnSetRecordMode, "0A 00 10 57 41 52 00 01 00 0C", 3},
      {"record mode typed empty", [](auto& t) { t.List(kRecordModeList)->setEditText(""); },
       kRecordModeButton, &CAdvancedPage::OnSetRecordMode, "0A 00 10 57 41 52 00 01 00 00", 3},
      {"distance 5 and 120",
       [](auto& t) {
         t.Edit(kNearEdit)->setText("5");
         t.Edit(kFarEdit)->setText("120");
       },
       kDistanceButton, &CAdvancedPage::OnSetDistance, "0D 00 10 57 41 44 00 04 00 00 05 00 78", 3},
      {"distance 99 and 9999",
       [](auto& t) {
         // The longest texts that pass the length check, two digits and four. 9999 is 39 * 256 +
         // 15, hence 27 0F.
         t.Edit(kNearEdit)->setText("99");
         t.Edit(kFarEdit)->setText("9999");
       },
       kDistanceButton, &CAdvancedPage::OnSetDistance, "0D 00 10 57 41 44 00 04 00 00 63 27 0F", 3},
      {"distance empty near", [](auto& t) { t.Edit(kFarEdit)->setText("1"); }, kDistanceButton,
       &CAdvancedPage::OnSetDistance, "0D 00 10 57 41 44 00 04 00 00 00 00 01", 3},
      {"test display panel", [](auto& t) { t.Check(kDisplayPanelRadio); }, kTestButton,
       &CAdvancedPage::OnTest, "09 00 10 4F 54 44 00 00 00", 3},
      {"test photo sensor", [](auto& t) { t.Check(kPhotoSensorRadio); }, kTestButton,
       &CAdvancedPage::OnTest, "09 00 10 4F 54 50 00 00 00", 5},
  };
  for (const SendCase& sendCase : cases) {
    SCOPED_TRACE(sendCase.name);
    link->calls.clear();
    // Without this the row with an empty near edit would still find the 99 of the row before it.
    Edit(kNearEdit)->clear();
    Edit(kFarEdit)->clear();
    sendCase.setUp(*this);
    auto* button = Control<QPushButton>(sendCase.button);
    QTest::mouseClick(button, Qt::LeftButton);
    // A disabled button must swallow the click. Only after that is shown does the handler run
    // directly, so either way exactly one call is left to check.
    if (!button->isEnabled()) {
      EXPECT_TRUE(link->calls.empty());
      (page.*sendCase.handler)();
    }
    ASSERT_EQ(link->calls.size(), 1u);
    Bytes expected;
    // The expected text goes through bytes and back, so both sides have the same format and a
    // mismatch prints as hex.
    ASSERT_TRUE(ParseHex(sendCase.payload, expected));
    EXPECT_EQ(ToHex(link->calls[0].payload), ToHex(expected));
    // The photo sensor request asks for 5 bytes instead of 3, as its reading comes in the last
    // two.
    EXPECT_EQ(link->calls[0].n, sendCase.replyLength);
  }
  EXPECT_TRUE(messages.messages.empty());
}

// The distance checks, in their order: lengths first, then near below far. Nothing is sent.
TEST_F(AdvancedPageSend, DistanceInputErrorsAreShownAndNothingIsSent) {
  // Near must be strictly below far, so 50 and 50 is refused. An empty edit counts as 0: two empty
  // edits compare 0 with 0, and "5" with an empty far edit compares 5 with 0, so both fail the
  // second check, not the length check.
  const struct {
    const char* nearText;
    const char* farText;
    const char* message;
  } cases[] = {
      {"123", "500", "TOO lONG,Please Check Input!"},
      {"5", "12345", "TOO lONG,Please Check Input!"},
      {"123", "50", "TOO lONG,Please Check Input!"},  // the length check comes first
      {"50", "50", "Input Error,Please Check!"},
      {"60", "50", "Input Error,Please Check!"},
      {"", "", "Input Error,Please Check!"},
      {"5", "", "Input Error,Please Check!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.nearText) + " / " + c.farText);
    messages.messages.clear();
    Edit(kNearEdit)->setText(c.nearText);
    Edit(kFarEdit)->setText(c.farText);
    // The distance button is disabled, so a click would never get to these checks.
    page.OnSetDistance();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, c.message);
    EXPECT_EQ(messages.messages[0].caption, "KestroSetup");
  }
  // The calls are not cleared between the rows, so this one check covers them all.
  EXPECT_TRUE(link->calls.empty());
}

TEST_F(AdvancedPageSend, PhotoSensorReadingIsShownAndAFailureKeepsIt) {
  Check(kPhotoSensorRadio);
  // The reading is the last two bytes, high byte first: 01 2C is 1 * 256 + 44 = 300.
  link->answers.push_back({kLinkOk, {0x05, 0x00, 0x00, 0x01, 0x2C}});
  Click(kTestButton);
  EXPECT_EQ(Edit(kPhotoReadingEdit)->text(), "300");
  EXPECT_TRUE(messages.messages.empty());

  // The largest reading must come out as 65535, not as a negative number.
  link->answers.push_back({kLinkOk, {0x05, 0x00, 0x00, 0xFF, 0xFF}});
  Click(kTestButton);
  EXPECT_EQ(Edit(kPhotoReadingEdit)->text(), "65535");

  // A failed request carries no data, so the edit must keep the last good reading. The messages
  // are never cleared here, so the single one found below belongs to this failure.
  link->answers.push_back({kLinkBadCrc, {}});
  Click(kTestButton);
  EXPECT_EQ(Edit(kPhotoReadingEdit)->text(), "65535");
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, "Error 0X45");
}

TEST_F(AdvancedPageSend, DisplayPanelTestChangesNothingOnThePage) {
  // A made-up reading, so that a display test that cleared or overwrote the edit would be noticed.
  Edit(kPhotoReadingEdit)->setText("42");
  Check(kDisplayPanelRadio);
  Click(kTestButton);
  ASSERT_EQ(link->calls.size(), 1u);
  EXPECT_EQ(Edit(kPhotoReadingEdit)->text(), "42");
  EXPECT_TRUE(Control<QRadioButton>(kDisplayPanelRadio)->isChecked());
  EXPECT_TRUE(messages.messages.empty());

  // The first press had no queued answer and raised no message. This one fails, and the failure
  // must be reported although this test shows no reading.
  link->answers.push_back({kLinkNoReply, {}});
  Click(kTestButton);
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, "Error 0X42");
}

TEST_F(AdvancedPageSend, TestWithNeitherRadioCheckedSendsAndShowsNothing) {
  Click(kTestButton);
  EXPECT_TRUE(link->calls.empty());
  EXPECT_TRUE(messages.messages.empty());
}

using AdvancedPageNoLink = AdvancedPageFixture;

// Before the first Connection each button that would send says to connect first, once.
TEST_F(AdvancedPageNoLink, EveryButtonSaysToConnectFirstOnce) {
  // A valid pair, 5 below 120. Otherwise OnSetDistance could show an input error in place of the
  // message about connecting.
  Edit(kNearEdit)->setText("5");
  Edit(kFarEdit)->setText("120");
  const std::vector<std::function<void()>> presses = {
      [&] { Click(kCutSpeedButton); },
      [&] { Click(kLimitModeButton); },
      [&] { page.OnSetDistance(); },
      [&] { page.OnSetRecordMode(); },
      [&] {
        // With neither radio checked the "Test" button does nothing, and the message expected
        // below would not come.
        Control<QRadioButton>(kDisplayPanelRadio)->setChecked(true);
        Click(kTestButton);
      },
      [&] {
        Control<QRadioButton>(kPhotoSensorRadio)->setChecked(true);
        Click(kTestButton);
      },
  };
  for (std::size_t i = 0; i < presses.size(); ++i) {
    SCOPED_TRACE(i);
    // Cleared for each press, so that the count of one means one message for this press.
    messages.messages.clear();
    presses[i]();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_TRUE(messages.messages[0].text.contains("Connect first"));
  }
  EXPECT_TRUE(Edit(kPhotoReadingEdit)->text().isEmpty());
}

// A stored WorkBlock's cut speed and limit mode, and what the page selects for them.
struct FillCase {
  const char* name;
  std::uint8_t cutSpeed;
  std::uint8_t limitMode;
  const char* cutSpeedText;
  const char* limitModeText;
};

using AdvancedPageFill = AdvancedPageFixture;

TEST_F(AdvancedPageFill, SelectsTheFirstMatchOrLeavesTheLastItem) {
  // A value the list doesn't hold ends on the last item: cut speed 5 lies below 10 and shows
  // "199", and limit mode 0 shows "3:Limit Middle". The two lists are matched independently, and
  // each row tests both at once.
  const std::vector<FillCase> cases = {
      {"initial values", 165, 1, "165", "1:Limit Up"},
      {"lowest and down", 10, 2, "10", "2:Limit Down"},
      {"highest and middle", 199, 3, "199", "3:Limit Middle"},
      {"cut speed 5, limit mode 0", 5, 0, "199", "3:Limit Middle"},
      {"cut speed 200, limit mode 4", 200, 4, "199", "3:Limit Middle"},
      {"cut speed 9, limit mode 10", 9, 10, "199", "3:Limit Middle"},
      // 12 begins with the character of "1:Limit Up" but is not its one-character text.
      {"cut speed 0, limit mode 12", 0, 12, "199", "3:Limit Middle"},
      {"cut speed 255, limit mode 255", 255, 255, "199", "3:Limit Middle"},
  };
  // The controls FillFromBlock must leave alone.
  Edit(kNearEdit)->setText("7");
  Edit(kFarEdit)->setText("70");
  List(kRecordModeList)->setCurrentIndex(1);
  Control<QRadioButton>(kPhotoSensorRadio)->setChecked(true);
  Edit(kPhotoReadingEdit)->setText("300");
  Control<QCheckBox>(kOpenDoorAlertCheck)->setChecked(true);
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from "13", which no row expects, so a cut speed list that the fill didn't touch fails
    // in every row. The limit mode starts at its second item, which only the second row expects.
    List(kCutSpeedList)->setCurrentIndex(3);
    List(kLimitModeList)->setCurrentIndex(1);
    // All other bytes are zero, so the page gets a block in which only these two fields vary.
    std::array<std::uint8_t, WorkBlock::kSize> block{};
    block[48] = c.cutSpeed;
    block[52] = c.limitMode;
    sheet.SetConfigBlock(block.data(), WorkBlock::kSize, WorkBlock::kType);
    EXPECT_EQ(List(kCutSpeedList)->currentText(), c.cutSpeedText);
    EXPECT_EQ(List(kLimitModeList)->currentText(), c.limitModeText);
  }
  EXPECT_EQ(sheet.GetActivePage(), &page);
  EXPECT_EQ(Edit(kNearEdit)->text(), "7");
  EXPECT_EQ(Edit(kFarEdit)->text(), "70");
  EXPECT_EQ(List(kRecordModeList)->currentText(), "2:Never");
  EXPECT_TRUE(Control<QRadioButton>(kPhotoSensorRadio)->isChecked());
  EXPECT_EQ(Edit(kPhotoReadingEdit)->text(), "300");
  EXPECT_TRUE(Control<QCheckBox>(kOpenDoorAlertCheck)->isChecked());
  // Showing a block must not enable the buttons that were disabled on the fresh page.
  for (int id : {kDistanceButton, kRecordModeButton, kMiscButton}) {
    EXPECT_FALSE(Control<QPushButton>(id)->isEnabled()) << id;
  }
  // Showing a block sends nothing, so there was nothing to report.
  EXPECT_TRUE(messages.messages.empty());
}

}  // namespace
}  // namespace kestro::test
