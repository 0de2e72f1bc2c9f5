#pragma once
// Controls carry their dialog id as the dynamic property "controlId" (set in the .ui files), so
// code and tests find control 1072 by its number.

#include <QObject>
#include <QVariant>
#include <QWidget>

namespace kestro {

inline constexpr const char* kControlIdProperty = "controlId";

// The first descendant of root of type T whose id is id; nullptr when there is none.
template <typename T = QWidget>
T* FindControl(const QObject* root, int id) {
  if (root == nullptr) return nullptr;
  for (T* control : root->findChildren<T*>()) {
    const QVariant value = control->property(kControlIdProperty);
    if (value.isValid() && value.toInt() == id) return control;
  }
  return nullptr;
}

}  // namespace kestro
