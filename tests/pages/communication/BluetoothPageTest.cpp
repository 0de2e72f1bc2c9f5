// "Find Local", "Search Kestro" and a Bluetooth Connection on the Communication page, with a
// fake Bluetooth platform (this machine has no radio).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "link/CMyWinSocket.h"
#include "pages/communication/CBthSelectDialog.h"
#include "tests/pages/communication/CommunicationFixture.h"

namespace kestro::test {
namespace {

constexpr int kFindLocal = 1005;
constexpr int kSearchDevice = 1004;

// The address is a 48-bit number whose highest byte is shown first, so this one is listed as
// 00:1a:7d:da:71:13. The handle is what the search receives to tell the radios apart.
const LocalRadio kPcRadio{"PC-RADIO", 0x001A7DDA7113ULL, "/org/bluez/hci0"};
const LocalRadio kUsbRadio{"USB-DONGLE", 0x00025B00A5A5ULL, "/org/bluez/hci1"};
// One of the three flags is enough for a device to reach the table; here it is the first.
const RemoteDevice kSign{"SIGN-01", 0x00126F0ABCDEULL, true, false, false};

// Stands in for the user in the selection dialog: Answer() sets what the dialog returns, and
// searchedRadios_ records which radio each search was started with. A test that does not call
// Answer() gets the real dialog.
class BluetoothPage : public CommunicationFixture {
 protected:
  // The page on the BlueTooth host type.
  void Open() {
    // Written before the page opens, so that the page comes up with this host type.
    WriteSettings("[Communications]\nType=1\n");
    OpenPage();
  }
  // The selection dialog answered with these devices (nothing: cancelled).
  void Answer(std::optional<std::vector<RemoteDevice>> devices) {
    // The replacement dialog reads this member when it is called, so a later Answer() changes what
    // the next search returns. An empty optional means cancelled, which is not the same as an
    // empty vector.
    answer_ = std::move(devices);
    chooseDevices_ = [this](QWidget*, BluetoothPlatform&, const std::string& radio) {
      searchedRadios_.push_back(radio);
      return answer_;
    };
  }
  QStringList Items(int id) const {
    QStringList items;
    auto* list = Control<QComboBox>(id);
    for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
    return items;
  }
  // The box is editable, so this is the text in its edit field, which need not be one of the rows
  // that Items() returns.
  QString Text(int id) const { return Control<QComboBox>(id)->currentText(); }
  // A failed ASSERT leaves only this helper. Callers that go on to read messages_[0] where it
  // could be absent wrap the call in ASSERT_NO_FATAL_FAILURE.
  void ExpectOnlyMessage(const QString& text) const {
    ASSERT_EQ(messages_.messages.size(), 1u);
    EXPECT_EQ(messages_.messages[0].text, text);
    EXPECT_EQ(messages_.messages[0].caption, QStringLiteral("KestroSetup"));
  }

  std::optional<std::vector<RemoteDevice>> answer_;
  std::vector<std::string> searchedRadios_;
};

struct NoRadioCase {
  // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  std::string missing;  // what the platform reports
  // The same reason as a full sentence, with a capital and a full stop, as the message boxes show
  // it under their text.
  QString cause;
};

class BluetoothNoRadio : public BluetoothPage, public ::testing::WithParamInterface<NoRadioCase> {};

// Without a radio, whatever is missing: "Find Local" shows no box but says why in the empty
// list; "Search Kestro" and Connection keep their texts and give the cause under them.
TEST_P(BluetoothNoRadio, FindsNothingAndEveryBoxSaysWhy) {
  const NoRadioCase& c = GetParam();
  bluetooth_->missing = c.missing;
  // A sign is ready to be returned, so a search that started in spite of the missing radio would
  // show up in searchedRadios_ and in the table.
  Answer(std::vector<RemoteDevice>{kSign});
  Open();
  Control<QComboBox>(kDeviceList)->setEditText(QStringLiteral("typed"));
  Click(kFindLocal);
  EXPECT_TRUE(Items(kRadioList).isEmpty());
  EXPECT_EQ(Text(kRadioList), QString());
  EXPECT_TRUE(messages_.messages.empty());
  // An empty report means that Bluetooth itself works but the radio list is empty, so the page
  // supplies its own wording.
  const QString placeholder = QString::fromStdString(
      c.missing.empty() ? std::string("no Bluetooth radio is switched on") : c.missing);
  EXPECT_EQ(Control<QComboBox>(kRadioList)->lineEdit()->placeholderText(), placeholder);

  Click(kSearchDevice);
  ASSERT_NO_FATAL_FAILURE(ExpectOnlyMessage(QString::fromUtf8("请先查找本机蓝牙设备")));
  EXPECT_EQ(messages_.messages[0].detail, c.cause);
  EXPECT_TRUE(searchedRadios_.empty());
  EXPECT_EQ(Text(kDeviceList), QStringLiteral("typed"));  // left as it was
  EXPECT_TRUE(page_->Bluetooth()->RemoteDeviceTable.empty());

  // Cleared because ExpectOnlyMessage counts every message collected so far.
  messages_.messages.clear();
  Click(kConnection);
  ASSERT_NO_FATAL_FAILURE(ExpectOnlyMessage(QStringLiteral("Please Find Kestro")));
  EXPECT_EQ(messages_.messages[0].detail, c.cause);
  EXPECT_EQ(sheet_.CurrentLink(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, BluetoothNoRadio,
    ::testing::Values(
        NoRadioCase{"noStack", "this computer has no Bluetooth stack (no system D-Bus: not found)",
                    "This computer has no Bluetooth stack (no system D-Bus: not found)."},
        NoRadioCase{"noBluez", "BlueZ is not running", "BlueZ is not running."},
        NoRadioCase{"noRadio", "", "No Bluetooth radio is switched on."}),
    [](const ::testing::TestParamInfo<NoRadioCase>& info) { return std::string(info.param.name); });

// The box has the same text as with no radio, but its detail differs: nothing has been looked for
// yet, so it names the button to press and not a missing part.
TEST_F(BluetoothPage, BeforeFindLocalTheBoxesSayToPressIt) {
  Open();
  Click(kSearchDevice);
  ExpectOnlyMessage(QString::fromUtf8("请先查找本机蓝牙设备"));
  EXPECT_EQ(messages_.messages[0].detail,
            "Press \"Find Local\" first: it finds this computer's Bluetooth radio.");
}

TEST_F(BluetoothPage, TwoRadiosListedInOrderAndTheSecondSearches) {
  bluetooth_->radios = {kPcRadio, kUsbRadio};
  Answer(std::vector<RemoteDevice>{kSign});
  Open();
  Click(kFindLocal);
  EXPECT_EQ(Items(kRadioList), (QStringList{QStringLiteral("PC-RADIO(00:1a:7d:da:71:13)"),
                                            QStringLiteral("USB-DONGLE(00:02:5b:00:a5:a5)")}));
  EXPECT_EQ(Control<QComboBox>(kRadioList)->currentIndex(), 0);
  // Both are left discoverable and connectable.
  const std::vector<std::string> both{kPcRadio.handle, kUsbRadio.handle};
  // The order counts: the radios are handled in the order in which the platform lists them.
  EXPECT_EQ(bluetooth_->discoverable, both);
  EXPECT_EQ(bluetooth_->connectable, both);

  // Row 1 of the list must lead to the second handle, both in the search and in the table row,
  // which keeps the radio that found the device.
  Control<QComboBox>(kRadioList)->setCurrentIndex(1);
  Click(kSearchDevice);
  EXPECT_EQ(searchedRadios_, std::vector<std::string>{kUsbRadio.handle});
  EXPECT_EQ(Items(kDeviceList), QStringList{QStringLiteral("SIGN-01 ( 00:12:6f:0a:bc:de )")});
  ASSERT_EQ(page_->Bluetooth()->RemoteDeviceTable.size(), 1u);
  EXPECT_EQ(page_->Bluetooth()->RemoteDeviceTable[0].radio, kUsbRadio.handle);
  EXPECT_TRUE(messages_.messages.empty());
}

// The lists are editable: typed text picks a radio or a device found (by any part of its row,
// in any case) and never becomes a row of its own.
TEST_F(BluetoothPage, TypedTextChoosesARowAndNeverAddsOne) {
  bluetooth_->radios = {kPcRadio, kUsbRadio};
  Answer(std::vector<RemoteDevice>{kSign, {"SIGN-02", 0x00126F0A0002ULL, true, false, false}});
  Open();
  Click(kFindLocal);
  Click(kSearchDevice);
  const QStringList radios = Items(kRadioList);
  const QStringList devices = Items(kDeviceList);
  ASSERT_EQ(devices.size(), 2);
  // Selecting everything first makes the typed text replace the old text instead of adding to it.
  // Return then completes the entry, as a user would.
  const auto type = [this](int id, const QString& text) {
    QLineEdit* edit = Control<QComboBox>(id)->lineEdit();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  };
  const struct {
    int list;
    const char* typed;
    int row;  // selected afterwards
  } cases[] = {
      {kRadioList, "usb-dongle", 1},         {kRadioList, "00:1A:7D", 0},
      {kRadioList, "no such radio", 0},  // the selection stays
      {kDeviceList, "00:12:6F:0A:00:02", 1}, {kDeviceList, "sign-01", 0},
      {kDeviceList, "11:22:33:44:55:66", 0},
  };
  // The cases run in order on one page, and a text that matches no row keeps the row chosen before
  // it. So "no such radio" expects row 0 because "00:1A:7D" has just selected it, and the unknown
  // address expects the row of "sign-01".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    type(c.list, QString::fromLatin1(c.typed));
    auto* list = Control<QComboBox>(c.list);
    EXPECT_EQ(list->currentIndex(), c.row);
    EXPECT_EQ(list->currentText(), list->itemText(c.row));
    EXPECT_EQ(Items(c.list), c.list == kRadioList ? radios : devices);
  }
  // The device chosen by typing is the one connected to.
  type(kDeviceList, QStringLiteral("0a:00:02"));
  // The typed "0a:00:02" occurs only in the address of SIGN-02, while the last case left SIGN-01
  // selected, so the choice must have moved. The null check protects the read on the next line.
  ASSERT_NE(page_->Bluetooth()->SelectedDevice(), nullptr);
  EXPECT_EQ(page_->Bluetooth()->SelectedDevice()->address, 0x00126F0A0002ULL);
}

TEST_F(BluetoothPage, OnlyPairedOrRememberedDevicesReachTheTableWithNamesCut) {
  bluetooth_->radios = {kPcRadio};
  // Seventy characters, of which the page keeps 63, both in the list and in the table.
  const std::string longName(70, 'L');
  const std::string cut(63, 'L');
  Answer(std::vector<RemoteDevice>{
      {"NEW-ONE", 0x0000000000A1ULL, false, false, false},  // chosen, but neither
      {"PAIRED", 0x0000000000A2ULL, true, false, false},
      {"BONDED", 0x0000000000A3ULL, false, true, false},
      {"TRUSTED", 0x0000000000A4ULL, false, false, true},
      {longName, 0x0000000000A5ULL, true, false, false},
  });
  // Keyed by address: PAIRED has 3 and the device with the long name has 12.
  bluetooth_->services = {{0xA2, 3}, {0xA5, 12}};  // the others' services are unknown (-1)
  Open();
  Click(kFindLocal);
  Click(kSearchDevice);
  // Five devices were chosen and four remain, in the order of the answer. NEW-ONE has none of the
  // three flags and is dropped, so table row 0 is PAIRED.
  EXPECT_EQ(Items(kDeviceList),
            (QStringList{QStringLiteral("PAIRED ( 00:00:00:00:00:a2 )"),
                         QStringLiteral("BONDED ( 00:00:00:00:00:a3 )"),
                         QStringLiteral("TRUSTED ( 00:00:00:00:00:a4 )"),
                         QString::fromStdString(cut + " ( 00:00:00:00:00:a5 )")}));
  EXPECT_EQ(Control<QComboBox>(kDeviceList)->currentIndex(), 0);
  const auto& table = page_->Bluetooth()->RemoteDeviceTable;
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table[3].name, cut);
  EXPECT_EQ(table[0].services, 3);
  EXPECT_EQ(table[1].services, 0);  // unknown: stays zero, still listed
  EXPECT_EQ(table[3].services, 12);
}

TEST_F(BluetoothPage, CancelEmptiesTableAndListSoConnectionAsksToFindKestro) {
  bluetooth_->radios = {kPcRadio};
  Answer(std::vector<RemoteDevice>{kSign});
  Open();
  Click(kFindLocal);
  Click(kSearchDevice);
  // Makes sure there is something to lose before the second search is cancelled.
  ASSERT_EQ(Items(kDeviceList).size(), 1);

  Answer(std::nullopt);
  Click(kSearchDevice);
  EXPECT_TRUE(Items(kDeviceList).isEmpty());
  EXPECT_EQ(Text(kDeviceList), QString());
  EXPECT_TRUE(page_->Bluetooth()->RemoteDeviceTable.empty());
  EXPECT_TRUE(messages_.messages.empty());

  Click(kConnection);
  ExpectOnlyMessage(QStringLiteral("Please Find Kestro"));
  EXPECT_TRUE(messages_.messages[0].detail.startsWith("No sign is chosen: press \"Search Kestro\""))
      << messages_.messages[0].detail.toStdString();
  EXPECT_EQ(sheet_.CurrentLink(), nullptr);
  // The refusal comes before the settings are saved. A connection that is tried and fails does
  // write them, as FailedConnectionNamesTheDeviceAndTheReason shows.
  EXPECT_EQ(ReadSettings(), "[Communications]\nType=1\n");  // nothing written
}

TEST_F(BluetoothPage, NewFindLocalLeavesTheDeviceListAsItWas) {
  bluetooth_->radios = {kPcRadio};
  Answer(std::vector<RemoteDevice>{kSign});
  Open();
  Click(kFindLocal);
  Click(kSearchDevice);
  // The radio that found the sign disappears from the platform. The radio list follows on the next
  // click, while the device list and its table stay.
  bluetooth_->radios = {kUsbRadio};
  Click(kFindLocal);
  EXPECT_EQ(Items(kRadioList), QStringList{QStringLiteral("USB-DONGLE(00:02:5b:00:a5:a5)")});
  EXPECT_EQ(Items(kDeviceList), QStringList{QStringLiteral("SIGN-01 ( 00:12:6f:0a:bc:de )")});
  EXPECT_EQ(page_->Bluetooth()->RemoteDeviceTable.size(), 1u);
}

// No radio here: the connection fails, and the user is told which device and why. The link is
// installed all the same (its requests fail) and the settings are written.
TEST_F(BluetoothPage, FailedConnectionNamesTheDeviceAndTheReason) {
  bluetooth_->radios = {kPcRadio};
  Answer(std::vector<RemoteDevice>{kSign});
  Open();
  Click(kFindLocal);
  Click(kSearchDevice);
  Click(kConnection);
  ASSERT_EQ(messages_.messages.size(), 1u);
  const QString text = messages_.messages[0].text;
  // The reason after the colon depends on the machine, so only the fixed start is compared, and
  // then that some text follows it.
  EXPECT_TRUE(text.startsWith(QStringLiteral("Cannot connect to SIGN-01 ( 00:12:6f:0a:bc:de ): ")))
      << text.toStdString();
  EXPECT_GT(text.size(),
            QStringLiteral("Cannot connect to SIGN-01 ( 00:12:6f:0a:bc:de ): ").size());
  // The cast also checks the kind of link: a null result would mean either no link or one of
  // another type.
  auto* link = dynamic_cast<CMyWinSocket*>(sheet_.CurrentLink());
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->Socket(), kInvalidSocket);
  // The buttons stay as they are without a connection, although a link is installed, so the user
  // can try again.
  EXPECT_TRUE(Control<QPushButton>(kConnection)->isEnabled());
  EXPECT_FALSE(Control<QPushButton>(kDisconnect)->isEnabled());
  EXPECT_NE(ReadSettings().find("Type=1"), std::string::npos) << ReadSettings();
}

// The real selection dialog between the two buttons: a device found during the search and
// picked by the user reaches the list.
TEST_F(BluetoothPage, SearchThroughTheSelectionDialog) {
  bluetooth_->radios = {kPcRadio};
  // Already known to this radio before the search, so it is the first of the two rows expected in
  // the dialog. Its third flag lets it through to the page's list.
  bluetooth_->known[kPcRadio.handle] = {{"OLD-SIGN", 0x0000000000B1ULL, false, false, true}};
  Open();
  Click(kFindLocal);
  bool answered = false;
  // The click on the search button does not return until the dialog is closed, so the dialog's
  // part is queued beforehand and runs inside its event loop.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<CBthSelectDialog*>(QApplication::activeModalWidget());
    // A failed ASSERT returns only from this function. The test notices through "answered", which
    // then stays false.
    ASSERT_NE(dialog, nullptr);
    // Whatever fails below, the dialog closes, so the test cannot hang in it.
    struct Closer {
      QDialog* dialog;
      bool accepted = false;
      // Runs on every way out of the function, including an early return from a failed ASSERT, and
      // rejects the dialog unless it was accepted.
      ~Closer() {
        if (!accepted) dialog->reject();
      }
    } closer{dialog};
    EXPECT_TRUE(dialog->Searching());
    bluetooth_->Announce(kSign);
    // One known device and one announced during the search; both rows must exist before they are
    // selected by index.
    ASSERT_EQ(dialog->DeviceTree()->topLevelItemCount(), 2);
    dialog->DeviceTree()->topLevelItem(0)->setSelected(true);
    dialog->DeviceTree()->topLevelItem(1)->setSelected(true);
    answered = true;
    // Set before accept(), so that the destructor does not reject a dialog that has already been
    // answered.
    closer.accepted = true;
    dialog->accept();
  });
  Click(kSearchDevice);
  EXPECT_TRUE(answered);
  EXPECT_EQ(Items(kDeviceList), (QStringList{QStringLiteral("OLD-SIGN ( 00:00:00:00:00:b1 )"),
                                             QStringLiteral("SIGN-01 ( 00:12:6f:0a:bc:de )")}));
  EXPECT_TRUE(bluetooth_->discovering.empty());  // the search ended with the dialog
}

}  // namespace
}  // namespace kestro::test
