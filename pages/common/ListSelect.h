#pragma once
// Selecting a list item from a stored value, the way every page does it: try the positions in
// order, selecting each, and compare its text; stop at the first match. When nothing matches,
// the last position tried stays selected (a position past the end leaves the list blank).

#include <QString>

class QComboBox;

namespace kestro {

// Compares whole texts over positions first..last. Returns the matching position or -1.
int SelectMatchingText(QComboBox* list, const QString& text, int first, int last);

// Compares the first character of each item ("2:Flash", "KPH"), as a one-character text, with
// the whole of text over every position. A text of any other length matches nothing, so the
// mode 12 ("12") leaves the last item selected rather than taking "1:Static". An empty list is
// left alone. Returns the matching position or -1.
int SelectMatchingFirstChar(QComboBox* list, const QString& text);

}  // namespace kestro
