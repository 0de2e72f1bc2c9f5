#pragma once
// The serial port list: a drop-down list that tells its page just before it opens, so the page
// can enumerate the machine's serial devices afresh (an adapter plugged in a moment ago shows).

#include <QComboBox>

namespace kestro {

class PortListBox : public QComboBox {
  Q_OBJECT

 public:
  explicit PortListBox(QWidget* parent = nullptr) : QComboBox(parent) {}

  void showPopup() override {
    emit aboutToOpen();
    QComboBox::showPopup();
  }

 signals:
  void aboutToOpen();
};

}  // namespace kestro
