/*
 * Makes four line edits act as a single address box. Typed characters pass the shared validator,
 * and a full octet then moves the focus through textEdited. Separators and the keys that cross a
 * box's edge are caught earlier, in eventFilter, before the edit handles them. Both routes end in
 * FocusOctet, and the order of octets_ decides which box is the neighbour.
 */
#include "pages/communication/Ipv4AddressField.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace kestro {
namespace {

constexpr int kOctetDigits = 3;

}  // namespace

Ipv4AddressField::Ipv4AddressField(QWidget* parent) : QFrame(parent) {
  // Looks like one edit field: a sunken frame on the base colour, borderless boxes inside.
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Sunken);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 1, 2, 1);
  layout->setSpacing(0);
  // The outer "?" lets a box be blank. A digit that would leave the range is refused as typed:
  // after "25" a "6" does nothing, after "30" any third digit does nothing.
  const auto* octetPattern = new QRegularExpressionValidator(
      QRegularExpression("(25[0-5]|2[0-4][0-9]|1?[0-9]?[0-9])?"), this);
  for (std::size_t i = 0; i < octets_.size(); ++i) {
    if (i > 0) {
      auto* dot = new QLabel(QStringLiteral("."), this);
      dot->setBackgroundRole(QPalette::Base);
      layout->addWidget(dot);
    }
    auto* edit = new QLineEdit(this);
    edit->setFrame(false);
    edit->setAlignment(Qt::AlignCenter);
    edit->setMaxLength(kOctetDigits);
    edit->setValidator(octetPattern);
    edit->setAccessibleName(QStringLiteral("IP address, octet %1 of 4").arg(i + 1));
    edit->installEventFilter(this);
    // textEdited fires for user edits but not for setText, so SetAddress can fill the boxes
    // without moving the focus.
    connect(edit, &QLineEdit::textEdited, this, [this, i](const QString& text) {
      if (text.size() == kOctetDigits && i + 1 < octets_.size()) FocusOctet(int(i) + 1, false);
    });
    layout->addWidget(edit, 1);
    octets_[i] = edit;
  }
  // Focus given to the field as a whole lands in the first octet.
  setFocusProxy(octets_[0]);
}

void Ipv4AddressField::SetAddress(const Ipv4Address& address) {
  for (std::size_t i = 0; i < octets_.size(); ++i) octets_[i]->setText(QString::number(address[i]));
}

Ipv4Address Ipv4AddressField::Address() const {
  Ipv4Address address{};
  for (std::size_t i = 0; i < octets_.size(); ++i) {
    address[i] = static_cast<std::uint8_t>(octets_[i]->text().toUInt() & 0xFF);  // blank: 0
  }
  return address;
}

// Gives -1 for an object that is not one of the boxes, which eventFilter passes on to QFrame.
int Ipv4AddressField::IndexOf(QObject* edit) const {
  for (std::size_t i = 0; i < octets_.size(); ++i) {
    if (octets_[i] == edit) return static_cast<int>(i);
  }
  return -1;
}

// Moving forward selects the old octet so the next digit replaces it; moving back puts the cursor
// behind the last digit, where Backspace can go on deleting.
void Ipv4AddressField::FocusOctet(int index, bool toEnd) {
  QLineEdit* edit = octets_.at(static_cast<std::size_t>(index));
  edit->setFocus();
  if (toEnd) {
    edit->end(false);
  } else {
    edit->selectAll();
  }
}

bool Ipv4AddressField::eventFilter(QObject* watched, QEvent* event) {
  const int index = IndexOf(watched);
  if (index < 0 || event->type() != QEvent::KeyPress) return QFrame::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  const auto* edit = octets_[static_cast<std::size_t>(index)];
  const bool last = index + 1 == static_cast<int>(octets_.size());
  // The separator is swallowed even when the focus stays, in a blank box or the last one, so it
  // never reaches the edit.
  if (key->text() == QLatin1String(".") || key->text() == QLatin1String(" ")) {
    if (!last && !edit->text().isEmpty()) FocusOctet(index + 1, false);
    return true;
  }
  // At position 0 with nothing selected Backspace has nothing to delete here, so it only moves; a
  // selection must still reach the edit to be removed.
  if (key->key() == Qt::Key_Backspace && index > 0 && edit->cursorPosition() == 0 &&
      !edit->hasSelectedText()) {
    FocusOctet(index - 1, true);
    return true;
  }
  // selectAll leaves the cursor at the end, so repeated Right presses walk from box to box.
  if (key->key() == Qt::Key_Right && !last && edit->cursorPosition() == edit->text().size()) {
    FocusOctet(index + 1, false);
    return true;
  }
  if (key->key() == Qt::Key_Left && index > 0 && edit->cursorPosition() == 0) {
    FocusOctet(index - 1, true);
    return true;
  }
  return QFrame::eventFilter(watched, event);
}

}  // namespace kestro
