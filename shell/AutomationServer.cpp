/*
 * Exports an object on the session bus and then claims the bus name, so a client that sees the
 * name finds the object already there. Start leaves either both in place or neither, and the
 * destructor withdraws them only after a Start that succeeded.
 */
#include "shell/AutomationServer.h"

#include <QDBusConnection>

#include "bluetooth/BusThreadAtExit.h"
#include "shell/Registration.h"

namespace kestro {

namespace {
constexpr const char* kObjectPath = "/";
}  // namespace

AutomationServer::AutomationServer() {
  // This object owns the adaptor as its QObject parent; ExportAdaptors finds it among the
  // children.
  new AutomationAdaptor(this);
}

AutomationServer::~AutomationServer() {
  if (!registered_) return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  bus.unregisterService(QString::fromLatin1(kAutomationBusName));
  bus.unregisterObject(QString::fromLatin1(kObjectPath));
}

bool AutomationServer::Start() {
  LetTheBusThreadEndBeforeTheLeakCheck();
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  if (!bus.registerObject(QString::fromLatin1(kObjectPath), this,
                          QDBusConnection::ExportAdaptors)) {
    return false;
  }
  if (!bus.registerService(QString::fromLatin1(kAutomationBusName))) {
    bus.unregisterObject(QString::fromLatin1(kObjectPath));
    return false;
  }
  registered_ = true;
  return true;
}

}  // namespace kestro
