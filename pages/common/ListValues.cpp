#include "pages/common/ListValues.h"

#include <QComboBox>

#include "config/DecimalText.h"

namespace kestro {

void FillNumberList(QComboBox* list, int first, int last, int selected) {
  for (int value = first; value <= last; ++value) list->addItem(QString::number(value));
  list->setCurrentIndex(selected);
}

void FillTextList(QComboBox* list, const QStringList& items, int selected) {
  list->addItems(items);
  list->setCurrentIndex(selected);
}

std::uint8_t SelectedDecimalByte(const QComboBox* list) {
  return DecimalByte(list->currentText().toStdString());
}

}  // namespace kestro
