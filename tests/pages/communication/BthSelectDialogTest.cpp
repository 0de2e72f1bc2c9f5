// The device-selection dialog on a fake Bluetooth platform: what it lists, how the search adds
// and updates devices, what OK hands back, and a search that cannot start.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include "pages/communication/CBthSelectDialog.h"
#include "tests/support/FakeBluetooth.h"

namespace kestro::test {
namespace {

// Each test builds a CBthSelectDialog over a FakeBluetooth and this one radio path. Construction
// already starts the search, so the fake's known devices and failure switch must be set before the
// dialog exists. After that the fake plays the radio through Announce, and the test plays the user
// through selection, accept and reject. Results are read from both sides: rows, labels and
// Chosen() from the dialog, and from the fake its discovering field, which holds the path being
// searched and is empty once the search has stopped.
const std::string kRadio = "/org/bluez/hci0";

// Gives the name, address and state cells as one list, so a test compares a whole row at once. The
// row must exist, because topLevelItem returns null past the end.
QStringList Row(QTreeWidget* tree, int row) {
  QStringList cells;
  for (int c = 0; c < 3; ++c) cells << tree->topLevelItem(row)->text(c);
  return cells;
}

bool HasLabel(const QDialog& dialog, const QString& text) {
  for (const QLabel* label : dialog.findChildren<QLabel*>()) {
    if (label->text() == text) return true;
  }
  return false;
}

TEST(BthSelectDialog, ListsKnownDevicesAndAddsOrUpdatesFoundOnes) {
  FakeBluetooth bluetooth;
  // The first flag alone is listed as "paired", the last alone as "remembered", and no flag as
  // "not paired". The number 0xA1 is shown as six lower-case hex pairs, 00:00:00:00:00:a1.
  bluetooth.known[kRadio] = {{"PAIRED", 0xA1, true, false, false},
                             {"SEEN", 0xA2, false, false, false}};
  CBthSelectDialog dialog(bluetooth, kRadio);
  EXPECT_TRUE(HasLabel(dialog, QString::fromUtf8("我现在正在搜索周边的蓝牙设备，您别打扰我\n"
                                                 "Searching for Bluetooth devices nearby, please "
                                                 "wait.")));
  EXPECT_TRUE(dialog.Searching());
  EXPECT_EQ(bluetooth.discovering, kRadio);
  EXPECT_FALSE(dialog.findChild<QProgressBar*>()->isHidden());

  QTreeWidget* tree = dialog.DeviceTree();
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  EXPECT_EQ(Row(tree, 0), (QStringList{"PAIRED", "00:00:00:00:00:a1", "paired"}));
  EXPECT_EQ(Row(tree, 1), (QStringList{"SEEN", "00:00:00:00:00:a2", "not paired"}));

  bluetooth.Announce({"NEW", 0xA3, false, false, false});
  // A device seen again with more known of it: the same row, updated.
  bluetooth.Announce({"SEEN-NOW-NAMED", 0xA2, false, false, true});
  // The second announcement is matched by its address 0xA2, although its name changed, so the
  // count goes from 2 to 3 and not to 4.
  ASSERT_EQ(tree->topLevelItemCount(), 3);
  EXPECT_EQ(Row(tree, 1), (QStringList{"SEEN-NOW-NAMED", "00:00:00:00:00:a2", "remembered"}));
  EXPECT_EQ(Row(tree, 2), (QStringList{"NEW", "00:00:00:00:00:a3", "not paired"}));

  // Selected from the bottom up, so the list order expected below cannot simply be the order of
  // selection.
  tree->topLevelItem(2)->setSelected(true);
  tree->topLevelItem(0)->setSelected(true);
  dialog.accept();
  EXPECT_FALSE(dialog.Searching());
  EXPECT_TRUE(bluetooth.discovering.empty());
  const auto chosen = dialog.Chosen();
  ASSERT_EQ(chosen.size(), 2u);  // in list order, paired or not: the page filters
  EXPECT_EQ(chosen[0].name, "PAIRED");
  EXPECT_EQ(chosen[1].name, "NEW");
}

TEST(BthSelectDialog, ASearchThatCannotStartSaysWhyAndCanBeRetried) {
  FakeBluetooth bluetooth;
  bluetooth.discoveryFails = true;
  CBthSelectDialog dialog(bluetooth, kRadio);
  EXPECT_FALSE(dialog.Searching());
  EXPECT_TRUE(dialog.findChild<QProgressBar*>()->isHidden());
  EXPECT_TRUE(HasLabel(dialog, QStringLiteral("Cannot search: adapter is off")));

  bluetooth.discoveryFails = false;
  QPushButton* again = nullptr;
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
    if (button->text() == QStringLiteral("Search again")) again = button;
  }
  ASSERT_NE(again, nullptr);
  // click() does nothing on a disabled button, so without this check the failure would only show
  // later, as a search that did not start.
  ASSERT_TRUE(again->isEnabled());
  again->click();
  EXPECT_TRUE(dialog.Searching());
  EXPECT_FALSE(again->isEnabled());
  dialog.reject();
  EXPECT_TRUE(bluetooth.discovering.empty());
  EXPECT_TRUE(dialog.Chosen().empty());
}

TEST(BthSelectDialog, OkWithNothingChosenSaysToChooseAndStaysOpen) {
  FakeBluetooth bluetooth;
  bluetooth.known[kRadio] = {{"SIGN-01", 0x00126F0ABCDEULL, true, false, false}};
  CBthSelectDialog dialog(bluetooth, kRadio);
  // A dialog that was never shown is not visible either, so staying open can only be told from
  // closing after this call.
  dialog.show();
  dialog.accept();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.StatusText(), "Choose a device in the list first, or Cancel.");
  EXPECT_TRUE(dialog.Searching());  // the search goes on meanwhile

  dialog.DeviceTree()->topLevelItem(0)->setSelected(true);
  dialog.accept();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(dialog.Chosen().size(), 1u);
}

// The address and the state are shown whole, however long the name.
TEST(BthSelectDialog, AddressAndStateAreNeverCut) {
  FakeBluetooth bluetooth;
  bluetooth.known[kRadio] = {{std::string(63, 'N'), 0x00126F0ABCDEULL, false, false, false},
                             {"SIGN-01", 0x00126F0ABCDFULL, false, false, true}};
  CBthSelectDialog dialog(bluetooth, kRadio);
  dialog.show();
  QTreeWidget* tree = dialog.DeviceTree();
  for (int column : {1, 2}) {
    SCOPED_TRACE(column);
    for (int row = 0; row < tree->topLevelItemCount(); ++row) {
      const QString text = tree->topLevelItem(row)->text(column);
      // Strictly greater, because a cell needs room for its margins besides the text itself.
      EXPECT_GT(tree->header()->sectionSize(column), tree->fontMetrics().horizontalAdvance(text))
          << text.toStdString();
    }
  }
  // Wide columns alone are not enough: the right edge of the state column, its start plus its
  // width, must also lie inside the viewport, or the text would be cut off at the side.
  EXPECT_LE(tree->header()->sectionPosition(2) + tree->header()->sectionSize(2),
            tree->viewport()->width());
}

}  // namespace
}  // namespace kestro::test
