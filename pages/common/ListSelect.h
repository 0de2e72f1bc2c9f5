#pragma once
// Selecting a list item from a stored value, the way every page does it: try the positions in
// order, selecting each, and compare its text; stop at the first match. When nothing matches,
// the last position tried stays selected (a position past the end leaves the list blank).

#include <QChar>
#include <QString>

class QComboBox;

namespace kestro {

// Compares whole texts over positions first..last. Returns the matching position or -1.
int SelectMatchingText(QComboBox* list, const QString& text, int first, int last);

// Compares only the first character of each item ("2:Flash", "KPH") over every position.
// An empty list is left alone. Returns the matching position or -1.
int SelectMatchingFirstChar(QComboBox* list, QChar character);

}  // namespace kestro
