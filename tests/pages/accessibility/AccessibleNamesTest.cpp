// Every control a user can reach with the keyboard has a name a screen reader speaks, read
// through Qt's accessibility interface, and no two controls shown together share one. Walked on
// each page, on the Communication page in each host type's layout, and in the Bluetooth
// selection dialog.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QLabel>
#include <QMap>
#include <QRadioButton>

#include "pages/communication/CBthSelectDialog.h"
#include "tests/pages/communication/CommunicationFixture.h"

namespace kestro::test {
namespace {

// What a screen reader says the control is. A button, check box or radio button says its own
// text or accessible name. A list, edit, spin box or tree needs an accessible name or a label
// tied to it as its buddy: on Linux Qt gives a drop-down list's current item as its name, and a
// group box's title would name every control in the box alike ("Params").
QString SpokenName(QWidget* control) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
  if (face == nullptr) return {};
  if (qobject_cast<QAbstractButton*>(control) != nullptr) {
    return face->text(QAccessible::Name).trimmed();
  }
  if (!control->accessibleName().isEmpty()) return control->accessibleName();
  for (const auto& [label, relation] : face->relations(QAccessible::Label)) {
    if (qobject_cast<QLabel*>(label->object()) != nullptr) {
      return label->text(QAccessible::Name).trimmed();
    }
  }
  return {};
}

QString Describe(const QWidget* control) {
  return QStringLiteral("%1 %2 (id %3)")
      .arg(QString::fromLatin1(control->metaObject()->className()), control->objectName(),
           control->property("controlId").toString());
}

// The controls of view that take the keyboard focus and are shown as far as the view decides;
// a control that hands its focus to another (a combo box's edit) is that other one.
QList<QWidget*> ReachableControls(QWidget* view) {
  QList<QWidget*> controls;
  for (QWidget* w : view->findChildren<QWidget*>()) {
    if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy() != nullptr) continue;
    if (!w->isVisibleTo(view)) continue;
    controls << w;
  }
  return controls;
}

// A failure per control without a name, and per name that two controls share.
void CheckNames(QWidget* view, const QString& where) {
  QMap<QString, QWidget*> owners;
  const QList<QWidget*> controls = ReachableControls(view);
  EXPECT_FALSE(controls.isEmpty()) << where.toStdString();
  for (QWidget* control : controls) {
    const QString name = SpokenName(control);
    EXPECT_FALSE(name.isEmpty()) << where.toStdString() << ": " << Describe(control).toStdString()
                                 << " has no name";
    if (name.isEmpty()) continue;
    if (QWidget* other = owners.value(name)) {
      ADD_FAILURE() << where.toStdString() << ": " << Describe(control).toStdString() << " and "
                    << Describe(other).toStdString() << " are both read as \"" << name.toStdString()
                    << "\"";
    }
    owners[name] = control;
  }
}

class AccessibleNames : public CommunicationFixture {};

TEST_F(AccessibleNames, EveryControlOfEveryPageHasItsOwnName) {
  OpenPage();
  struct View {
    const char* where;
    int page;           // in tab order
    int hostTypeRadio;  // the Communication page's host type to pick first; 0: none
  };
  const View views[] = {
      {"Base", 0, 0},
      {"Radar", 1, 0},
      {"Advanced Setup", 2, 0},
      {"Communication, BlueTooth", 3, kRadioBlueTooth},
      {"Communication, Rs232", 3, kRadioRs232},
      {"Communication, NetWork", 3, kRadioNetWork},
  };
  for (const View& view : views) {
    SheetPage* page = pages_[static_cast<std::size_t>(view.page)].get();
    sheet_.SetActivePage(page);
    ASSERT_TRUE(page->IsCreated()) << view.where;
    if (view.hostTypeRadio != 0) Control<QRadioButton>(view.hostTypeRadio)->click();
    CheckNames(page, QString::fromLatin1(view.where));
  }
}

// The names that say which row or which field a control is, where the text it shows does not:
// the "Setting" buttons by their rows, one pattern on every page, and the port fields by their
// label, whichever host type shows them.
TEST_F(AccessibleNames, ControlsAreNamedForTheirRowOrLabel) {
  OpenPage();
  struct Named {
    int page;
    int hostTypeRadio;
    int id;
    const char* name;
  };
  const Named named[] = {
      {1, 0, 1068, "Range Setting"},          {1, 0, 1069, "Target Type Setting"},
      {1, 0, 1070, "Cos Horizontal Setting"}, {1, 0, 1031, "Speed Unit Setting"},
      {1, 0, 1071, "Direction Setting"},      {1, 0, 1033, "Cos Vertical Setting"},
      {2, 0, 1030, "Cut Speed Setting"},      {2, 0, 1032, "Limit Mode Setting"},
      {2, 0, 1034, "Record Mode Setting"},    {2, 0, 1083, "Distance Setting"},
      {2, 0, 1031, "Misc Setting"},           {3, kRadioBlueTooth, kRadioList, "Local Host"},
      {3, kRadioRs232, kPortList, "Port:"},   {3, kRadioNetWork, kPortEdit, "Port:"},
  };
  for (const Named& n : named) {
    SheetPage* page = pages_[static_cast<std::size_t>(n.page)].get();
    sheet_.SetActivePage(page);
    if (n.hostTypeRadio != 0) Control<QRadioButton>(n.hostTypeRadio)->click();
    QWidget* control = FindControl<QWidget>(page, n.id);
    ASSERT_NE(control, nullptr) << n.id;
    EXPECT_EQ(SpokenName(control).toStdString(), n.name) << n.id;
  }
  // The address's four boxes are told apart and each says it is part of the address.
  sheet_.SetActivePage(page_);
  Control<QRadioButton>(kRadioNetWork)->click();
  QStringList octets;
  for (int i = 0; i < 4; ++i) {
    octets << SpokenName(Control<Ipv4AddressField>(kAddressField)->OctetEdit(i));
    EXPECT_TRUE(octets.last().startsWith(QStringLiteral("IP address")))
        << octets.last().toStdString();
  }
  octets.removeDuplicates();
  EXPECT_EQ(octets.size(), 4);
}

TEST_F(AccessibleNames, TheBluetoothSelectionDialogNamesEveryControl) {
  bluetooth_->known["/org/bluez/hci0"] = {{"SIGN-01", 0xA1, true, false, false}};
  CBthSelectDialog dialog(*bluetooth_, "/org/bluez/hci0");
  CheckNames(&dialog, QStringLiteral("Select Bluetooth Device"));
}

}  // namespace
}  // namespace kestro::test
