#pragma once
// Automation mode: the tool owns the session-bus name KestroSetup.Application and offers an
// object with an empty interface on it. Without a session bus, or with the name owned by
// another instance, the tool carries on without automation.

#include <QDBusAbstractAdaptor>
#include <QObject>

namespace kestro {

class AutomationAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "KestroSetup.Application")

 public:
  explicit AutomationAdaptor(QObject* parent) : QDBusAbstractAdaptor(parent) {}
};

class AutomationServer : public QObject {
  Q_OBJECT

 public:
  AutomationServer();
  ~AutomationServer() override;

  // True once the name is ours.
  bool Start();

 private:
  bool registered_ = false;
};

}  // namespace kestro
