#pragma once
// The IPv4 address field: four octet boxes between dots, like the address control technicians
// know from the Windows tool. Each box takes 0..255 or stays blank; a blank octet counts as 0.
// Typing "." (or a blank) moves to the next box, as does a third digit; Backspace in an empty
// box goes back to the one before.

#include <QFrame>
#include <array>

#include "link/TcpConnect.h"

class QLineEdit;

namespace kestro {

class Ipv4AddressField : public QFrame {
  Q_OBJECT

 public:
  explicit Ipv4AddressField(QWidget* parent = nullptr);

  void SetAddress(const Ipv4Address& address);
  Ipv4Address Address() const;  // blank octets as 0

  // The box of octet index (0 = first); for tests that type into it.
  QLineEdit* OctetEdit(int index) const { return octets_.at(index); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int IndexOf(QObject* edit) const;
  void FocusOctet(int index, bool toEnd);

  std::array<QLineEdit*, 4> octets_{};
};

}  // namespace kestro
