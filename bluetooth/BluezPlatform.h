#pragma once
// The Bluetooth platform on BlueZ, over the system D-Bus: radios are org.bluez.Adapter1
// objects, devices org.bluez.Device1 objects under them. Calls wait at most kBluezCallMs, so a
// stuck daemon cannot freeze the window for long; discovery reports through the event loop of
// the thread that started it. Needs a QCoreApplication.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <optional>

#include "bluetooth/BluetoothPlatform.h"

namespace kestro {

inline constexpr int kBluezCallMs = 5000;

class BluezPlatform : public QObject, public BluetoothPlatform {
  Q_OBJECT

 public:
  // The system bus (DBUS_SYSTEM_BUS_ADDRESS when set), reached at the first call.
  BluezPlatform();
  explicit BluezPlatform(QDBusConnection bus);
  ~BluezPlatform() override;

  std::vector<LocalRadio> FindRadios() override;
  bool EnableDiscovery(const std::string& radio) override;
  bool EnableIncomingConnections(const std::string& radio) override;
  std::vector<RemoteDevice> KnownDevices(const std::string& radio) override;
  bool StartDiscovery(const std::string& radio, DeviceFound found) override;
  void StopDiscovery(const std::string& radio) override;
  int EnableSerialService(const std::string& radio, BthAddress device) override;
  std::string LastError() const override { return lastError_; }

 private slots:
  void OnInterfacesAdded(const QDBusMessage& message);
  void OnPropertiesChanged(const QDBusMessage& message);

 private:
  // The reply, or an invalid message with lastError_ set.
  QDBusMessage Call(const QString& path, const QString& interface, const QString& method,
                    const QList<QVariant>& arguments = {});
  bool SetAdapterProperty(const std::string& radio, const QString& name, bool value);
  void Report(const QVariantMap& deviceProperties);
  void DisconnectSignals();

  QDBusConnection& Bus();

  std::optional<QDBusConnection> bus_;
  std::string lastError_;
  QString discoveryRadio_;  // empty when no discovery runs
  DeviceFound found_;
};

}  // namespace kestro
