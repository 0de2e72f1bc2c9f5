#pragma once
// What the page tests compare a list with: its items as shown, and runs of numbers.

#include <QComboBox>
#include <QString>
#include <QStringList>

namespace kestro::test {

inline QStringList Items(const QComboBox* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  return items;
}

inline QStringList Numbers(int first, int last) {
  QStringList items;
  for (int value = first; value <= last; ++value) items << QString::number(value);
  return items;
}

}  // namespace kestro::test
