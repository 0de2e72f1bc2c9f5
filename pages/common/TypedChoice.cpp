/*
 * Turns typed text into a selection: the completer filters rows while typing, and when editing
 * finishes RowHolding decides which row the text stands for.
 */
#include "pages/common/TypedChoice.h"

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>

namespace kestro {

int RowHolding(const QComboBox& list, const QString& text) {
  const QString wanted = text.trimmed();
  if (wanted.isEmpty()) return -1;
  for (int row = 0; row < list.count(); ++row) {
    if (list.itemText(row).contains(wanted, Qt::CaseInsensitive)) return row;
  }
  return -1;
}

void MakeTypedTextChoose(QComboBox& list) {
  list.setInsertPolicy(QComboBox::NoInsert);
  auto* completer = new QCompleter(list.model(), &list);
  completer->setCaseSensitivity(Qt::CaseInsensitive);
  completer->setFilterMode(Qt::MatchContains);
  completer->setCompletionMode(QCompleter::PopupCompletion);
  list.setCompleter(completer);
  QLineEdit* edit = list.lineEdit();
  // A list that is not editable has no line edit, so there is no typed text to resolve.
  if (edit == nullptr) return;
  QObject::connect(edit, &QLineEdit::editingFinished, &list, [&list] {
    const QString typed = list.currentText();
    const int row = RowHolding(list, typed);
    // A blank text gives -1 as well, so clearing the field brings back the selected row's text.
    if (row >= 0) {
      list.setCurrentIndex(row);
      list.setEditText(list.itemText(row));
    } else if (list.currentIndex() >= 0) {
      list.setEditText(list.itemText(list.currentIndex()));
    }
  });
}

}  // namespace kestro
