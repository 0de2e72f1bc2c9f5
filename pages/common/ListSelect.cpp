/*
 * Both searches move the list's real selection as they go, so a match is already selected when its
 * position is returned, and slots connected to the selection run for the positions passed over
 * too.
 */
#include "pages/common/ListSelect.h"

#include <QComboBox>

namespace kestro {
namespace {

// A position past the end selects nothing, as a list control does.
void SelectPosition(QComboBox* list, int position) {
  list->setCurrentIndex(position < list->count() ? position : -1);
}

}  // namespace

int SelectMatchingText(QComboBox* list, const QString& text, int first, int last) {
  for (int position = first; position <= last; ++position) {
    SelectPosition(list, position);
    // The index check keeps an empty text from matching the blank left by a position past the end.
    if (list->currentIndex() >= 0 && list->currentText() == text) return position;
  }
  return -1;
}

int SelectMatchingFirstChar(QComboBox* list, const QString& text) {
  for (int position = 0; position < list->count(); ++position) {
    SelectPosition(list, position);
    const QString item = list->currentText();
    if (!item.isEmpty() && item.left(1) == text) return position;
  }
  return -1;
}

}  // namespace kestro
