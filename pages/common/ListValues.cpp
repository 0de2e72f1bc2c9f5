/*
 * Number and text lists are filled by appending and then selecting by position, while modes travel
 * as text: ModeItems joins number and name into one item, and ModeNumber takes the number back out
 * of whatever the list shows.
 */
#include "pages/common/ListValues.h"

#include <QComboBox>

#include "config/DecimalText.h"
#include "config/ListText.h"

namespace kestro {

void FillNumberList(QComboBox* list, int first, int last, int selected) {
  for (int value = first; value <= last; ++value) list->addItem(QString::number(value));
  // Counted from the list's first item, including items it held before this call.
  list->setCurrentIndex(selected);
}

void FillTextList(QComboBox* list, const QStringList& items, int selected) {
  list->addItems(items);
  list->setCurrentIndex(selected);
}

std::uint8_t SelectedDecimalByte(const QComboBox* list) {
  return DecimalByte(list->currentText().toStdString());
}

QStringList ModeItems(NamedField field) {
  QStringList items;
  for (const ValueName& entry : ValueNames(field)) {
    items << QString::fromStdString(OutputModeText(entry.value, entry.name));
  }
  return items;
}

std::uint8_t ModeNumber(const QComboBox* list) {
  return OutputModeFromText(list->currentText().toStdString());
}

}  // namespace kestro
