#pragma once
// An editable list whose rows are only what was found (the Bluetooth radios and devices): what
// is typed picks one of its rows and is never added as a row of its own. Qt's editable combo
// box would insert the typed text as a new row on Enter (its default insert policy), a row
// with no radio or device behind it.

#include <QString>

class QComboBox;

namespace kestro {

// Typing filters the rows (a popup of those whose text holds the typed text, in any case); Enter
// or leaving the field selects the first row that holds it ("00:12:6F" picks
// "SIGN-01 ( 00:12:6f:0a:bc:de )"). A text no row holds leaves the selection as it was and
// shows its row's text again.
void MakeTypedTextChoose(QComboBox& list);

// The first row whose text holds text, in any case; -1 when none or text is blank.
int RowHolding(const QComboBox& list, const QString& text);

}  // namespace kestro
