#pragma once
// "Read  Config" through the settings sheet: the three configuration blocks are read with
// ReadConfiguration, each request on the sheet's request path, each block stored with
// SetConfigBlock as soon as it arrived; then one message box tells the outcome.

class QWidget;

namespace kestro {

class CMainSheet;

// Without a link, sends nothing: the sheet says to connect first (RequireLink), and no outcome
// box follows. owner: the message box's owner.
void ReadConfigIntoSheet(CMainSheet& sheet, QWidget* owner);

}  // namespace kestro
