#pragma once
// Filling a page's value lists and reading a value back out of one. A page turns its lists into
// values with these; sign/ turns the values into bytes.

#include <QStringList>
#include <cstdint>

#include "config/ValueNames.h"

class QComboBox;

namespace kestro {

// Adds "first" .. "last" as plain decimal texts, in order, then selects the item at position
// selected.
void FillNumberList(QComboBox* list, int first, int last, int selected);

// Adds the texts in order, then selects the item at position selected.
void FillTextList(QComboBox* list, const QStringList& items, int selected);

// The selected text read as a decimal number, low 8 bits (0 when nothing is selected).
std::uint8_t SelectedDecimalByte(const QComboBox* list);

// A mode list's items, "%d:%s" of every named value in order: "1:Limit Up", "2:Limit Down", ...
QStringList ModeItems(NamedField field);

// The number before the first colon of the list's text (an editable list's typed text
// included), low 8 bits; 0 for a text without a colon.
std::uint8_t ModeNumber(const QComboBox* list);

}  // namespace kestro
