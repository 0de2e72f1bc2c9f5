/*
 * Checks how the two list selection helpers choose an item and what they leave selected when
 * nothing matches. Each test looks at both the returned position and the list itself, because a
 * failed search returns -1 and still moves the selection to the last position tried. The program
 * has its own main, since combo boxes need a QApplication before any test runs.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>

#include "pages/common/ListSelect.h"

namespace kestro {
namespace {

// The list has no parent, so the caller must delete it.
QComboBox* Numbers(int from, int to) {
  auto* list = new QComboBox;
  for (int v = from; v <= to; ++v) list->addItem(QString::number(v));
  return list;
}

TEST(ListSelect, WholeTextMatchOrLastPositionTried) {
  std::unique_ptr<QComboBox> list(Numbers(1, 9));
  // Both bounds are inclusive: 0 to 8 covers all nine items.
  EXPECT_EQ(SelectMatchingText(list.get(), "8", 0, 8), 7);
  EXPECT_EQ(list->currentText(), "8");
  EXPECT_EQ(SelectMatchingText(list.get(), "0", 0, 8), -1);
  EXPECT_EQ(list->currentText(), "9");  // the last position examined
  EXPECT_EQ(SelectMatchingText(list.get(), "10", 0, 9), -1);
  EXPECT_EQ(list->currentIndex(), -1);  // one past the end leaves the list blank
}

TEST(ListSelect, FirstCharacterMatch) {
  QComboBox list;
  list.addItems({"Same", "Opposite", "All"});
  EXPECT_EQ(SelectMatchingFirstChar(&list, "O"), 1);
  EXPECT_EQ(SelectMatchingFirstChar(&list, "s"), -1);  // case counts
  EXPECT_EQ(list.currentText(), "All");
  QComboBox empty;
  EXPECT_EQ(SelectMatchingFirstChar(&empty, "K"), -1);
  EXPECT_EQ(empty.currentIndex(), -1);
}

// An item's first character against the whole decimal text of a value: only one-character
// texts can match, so 12 does not take "1:Static".
TEST(ListSelect, FirstCharacterAgainstAWholeText) {
  struct Case {
    const char* text;
    const char* selected;
    int position;
  };
  const Case cases[] = {
      {"1", "1:Static", 0},  {"2", "2:Flash", 1},   {"0", "2:Flash", -1}, {"3", "2:Flash", -1},
      {"12", "2:Flash", -1}, {"21", "2:Flash", -1}, {"", "2:Flash", -1},
  };
  QComboBox list;
  list.addItems({"1:Static", "2:Flash"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Puts the selection back, so that the expected text is the result of this call and not of the
    // case before.
    list.setCurrentIndex(0);
    EXPECT_EQ(SelectMatchingFirstChar(&list, QString::fromLatin1(c.text)), c.position);
    EXPECT_EQ(list.currentText(), c.selected);
  }
}

}  // namespace
}  // namespace kestro

int main(int argc, char** argv) {
  // A platform set by the caller wins. This must come before the QApplication, which reads the
  // variable when constructed.
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
