// The IPv4 address field as a technician types into it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "pages/communication/Ipv4AddressField.h"

namespace kestro::test {
namespace {

// Types text key by key into whichever box has the focus, as the keyboard does.
void Type(const QString& text) {
  for (const QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

TEST(Ipv4AddressField, DotsAndThirdDigitsMoveOnOutOfRangeIsRefusedBlankIsZero) {
  Ipv4AddressField field;
  field.show();
  QApplication::setActiveWindow(&field);
  field.OctetEdit(0)->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), field.OctetEdit(0));

  Type("10.255");  // "." moves to the next box, and so does a third digit
  Type("300");     // a box takes at most 255: the last "0" is refused
  Type("..");      // a dot in an empty box stays there
  EXPECT_EQ(field.OctetEdit(0)->text(), "10");
  EXPECT_EQ(field.OctetEdit(1)->text(), "255");
  EXPECT_EQ(field.OctetEdit(2)->text(), "30");
  EXPECT_EQ(QApplication::focusWidget(), field.OctetEdit(3));
  EXPECT_EQ(FormatIpv4(field.Address()), "10.255.30.0");  // the blank box counts as 0
}

}  // namespace
}  // namespace kestro::test
