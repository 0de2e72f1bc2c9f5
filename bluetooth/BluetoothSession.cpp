#include "bluetooth/BluetoothSession.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QEventLoop>
#include <QTimer>

#include "bluetooth/BluezPlatform.h"
#include "bluetooth/BusThreadAtExit.h"

namespace kestro {
namespace {

// D-Bus wants an application object; kestro has none otherwise. The application, a connection
// of our own to the system bus and the platform on it live as long as the session (one command,
// or the server's Bluetooth thread) and end in that order reversed, so the connection is closed
// while Qt is still whole.
class BluezSession final : public BluetoothSession {
 public:
  BluezSession()
      : application_(argc_, argv_),
        typesFirst_(qMetaTypeId<QDBusObjectPath>()),
        bus_{ConnectSystemBus()},
        platform(bus_.connection) {}

 private:
  static constexpr const char* kBusName = "kestro-bluetooth";
  static QDBusConnection ConnectSystemBus() {
    LetTheBusThreadEndBeforeTheLeakCheck();
    return QDBusConnection::connectToBus(QDBusConnection::SystemBus, kBusName);
  }
  struct Bus {
    QDBusConnection connection;
    ~Bus() { QDBusConnection::disconnectFromBus(QString::fromLatin1(kBusName)); }
  };

  int argc_ = 1;
  char name_[7] = "kestro";
  char* argv_[2] = {name_, nullptr};
  QCoreApplication application_;
  // Qt's registry of non-core types must exist before its D-Bus thread does: statics end in the
  // reverse order, and the thread, stopped last, may still decode a late bus signal (NameAcquired)
  // then, printing "Trying to construct an instance of an invalid type".
  int typesFirst_;
  Bus bus_;

 public:
  BluezPlatform platform;  // declared last: made last, ends first

  BluetoothPlatform& Platform() override { return platform; }
  void Search(int seconds, const std::function<bool()>& stop) override {
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    QTimer look;
    if (stop) {
      QObject::connect(&look, &QTimer::timeout, &loop, [&loop, &stop] {
        if (stop()) loop.quit();
      });
      look.start(kSearchStopPollMs);
    }
    if (!stop || !stop()) loop.exec();
  }
};

}  // namespace

std::unique_ptr<BluetoothSession> OpenBluetoothSession() {
  return std::make_unique<BluezSession>();
}

}  // namespace kestro
