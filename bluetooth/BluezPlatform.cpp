/*
 * Finds radios and devices by asking BlueZ for its whole object tree over D-Bus and filtering it
 * by interface and owning adapter. Method calls go through Call, which blocks and leaves the
 * reason for a failure, or an empty text after a success, in lastError_. StartDiscovery subscribes
 * to two bus signals; their slots fetch a device's properties, and Report passes on the devices
 * that belong to discoveryRadio_. discoveryRadio_ and found_ are set together and cleared
 * together, so there is at most one discovery at a time.
 */
#include "bluetooth/BluezPlatform.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMap>
#include <QStringList>
#include <algorithm>
#include <utility>

#include "bluetooth/BusThreadAtExit.h"

namespace kestro {
namespace {

const QString kBluez = QStringLiteral("org.bluez");
const QString kAdapter = QStringLiteral("org.bluez.Adapter1");
const QString kDevice = QStringLiteral("org.bluez.Device1");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kObjectManager = QStringLiteral("org.freedesktop.DBus.ObjectManager");

using Interfaces = QMap<QString, QVariantMap>;

struct ManagedObject {
  QString path;
  Interfaces interfaces;
};

// GetManagedObjects' a{oa{sa{sv}}}, in the order the daemon sent it.
std::vector<ManagedObject> ReadManagedObjects(const QDBusMessage& reply) {
  std::vector<ManagedObject> objects;
  // A failed Call hands over an invalid message, which gives an empty list here, so callers loop
  // over the result without checking the reply.
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return objects;
  const auto argument = reply.arguments().at(0).value<QDBusArgument>();
  argument.beginMap();
  while (!argument.atEnd()) {
    ManagedObject object;
    QDBusObjectPath path;
    argument.beginMapEntry();
    // The argument is read as a stream: path and interfaces must be taken in the order of the
    // signature, between the begin and end of their entry.
    argument >> path >> object.interfaces;
    argument.endMapEntry();
    object.path = path.path();
    objects.push_back(std::move(object));
  }
  argument.endMap();
  return objects;
}

BthAddress AddressOf(const QVariantMap& properties) {
  BthAddress address = 0;
  ParseBthAddress(properties.value(QStringLiteral("Address")).toString().toStdString(), address);
  return address;
}

// The name the user gave or the device's own; BlueZ falls back from one to the other.
std::string NameOf(const QVariantMap& properties) {
  const QString alias = properties.value(QStringLiteral("Alias")).toString();
  return (alias.isEmpty() ? properties.value(QStringLiteral("Name")).toString() : alias)
      .toStdString();
}

// A property missing from the map reads as an empty text or false, so a partly known device still
// gives a usable value.
RemoteDevice DeviceFrom(const QVariantMap& properties) {
  RemoteDevice device;
  device.name = NameOf(properties);
  device.address = AddressOf(properties);
  device.paired = properties.value(QStringLiteral("Paired")).toBool();
  device.bonded = properties.value(QStringLiteral("Bonded")).toBool();
  device.trusted = properties.value(QStringLiteral("Trusted")).toBool();
  return device;
}

// The path has the same form as LocalRadio::handle, so it can be compared with the radio the
// caller names. It is empty when the property is missing.
QString AdapterOf(const QVariantMap& deviceProperties) {
  return deviceProperties.value(QStringLiteral("Adapter")).value<QDBusObjectPath>().path();
}

}  // namespace

BluezPlatform::BluezPlatform() = default;

BluezPlatform::BluezPlatform(QDBusConnection bus) : bus_(std::move(bus)) {}

QDBusConnection& BluezPlatform::Bus() {
  // Only the default constructor leaves bus_ empty; a connection given to the other one is used as
  // it is.
  if (!bus_) {
    LetTheBusThreadEndBeforeTheLeakCheck();
    bus_ = QDBusConnection::systemBus();
  }
  return *bus_;
}

// The members still exist while this body runs, so a discovery left running can be stopped over
// bus_ here.
BluezPlatform::~BluezPlatform() {
  if (!discoveryRadio_.isEmpty()) StopDiscovery(discoveryRadio_.toStdString());
}

QDBusMessage BluezPlatform::Call(const QString& path, const QString& interface,
                                 const QString& method, const QList<QVariant>& arguments) {
  if (!Bus().isConnected()) {
    lastError_ = "this computer has no Bluetooth stack (no system D-Bus: " +
                 Bus().lastError().message().toStdString() + ")";
    return QDBusMessage();
  }
  QDBusMessage call = QDBusMessage::createMethodCall(kBluez, path, interface, method);
  call.setArguments(arguments);
  // QDBus::Block runs no event loop while it waits, so the discovery slots are not entered in the
  // middle of a call.
  QDBusMessage reply = Bus().call(call, QDBus::Block, kBluezCallMs);
  if (reply.type() != QDBusMessage::ReplyMessage) {
    lastError_ =
        reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown")
            ? "BlueZ is not running"
            : (reply.errorName() + QStringLiteral(": ") + reply.errorMessage()).toStdString();
    // The error reply itself stays here. Callers test for ReplyMessage alone, and the reason is in
    // lastError_.
    return QDBusMessage();
  }
  // Clearing on success makes LastError speak of the latest call only. NoRadioCause relies on this
  // to tell a stack that answered without radios from one that failed.
  lastError_.clear();
  return reply;
}

std::vector<LocalRadio> BluezPlatform::FindRadios() {
  std::vector<LocalRadio> radios;
  for (const ManagedObject& object : ReadManagedObjects(
           Call(QStringLiteral("/"), kObjectManager, QStringLiteral("GetManagedObjects")))) {
    const auto adapter = object.interfaces.constFind(kAdapter);
    if (adapter == object.interfaces.constEnd()) continue;
    // The object path becomes the handle, which the other methods take back as radio and use as
    // the path to call.
    radios.push_back(LocalRadio{NameOf(*adapter), AddressOf(*adapter), object.path.toStdString()});
  }
  return radios;
}

bool BluezPlatform::SetAdapterProperty(const std::string& radio, const QString& name, bool value) {
  // Set takes its value as a D-Bus variant, hence the QDBusVariant; a bare bool would go out with
  // another signature.
  const QDBusMessage reply = Call(QString::fromStdString(radio), kProperties, QStringLiteral("Set"),
                                  {kAdapter, name, QVariant::fromValue(QDBusVariant(value))});
  return reply.type() == QDBusMessage::ReplyMessage;
}

bool BluezPlatform::EnableDiscovery(const std::string& radio) {
  return SetAdapterProperty(radio, QStringLiteral("Discoverable"), true);
}

// BlueZ keeps a powered radio connectable (page scan on); there is no separate switch.
bool BluezPlatform::EnableIncomingConnections(const std::string& radio) {
  return SetAdapterProperty(radio, QStringLiteral("Powered"), true);
}

std::vector<RemoteDevice> BluezPlatform::KnownDevices(const std::string& radio) {
  std::vector<RemoteDevice> devices;
  const QString adapterPath = QString::fromStdString(radio);
  for (const ManagedObject& object : ReadManagedObjects(
           Call(QStringLiteral("/"), kObjectManager, QStringLiteral("GetManagedObjects")))) {
    const auto device = object.interfaces.constFind(kDevice);
    // The list holds devices of all adapters, so those under another radio are skipped.
    if (device == object.interfaces.constEnd() || AdapterOf(*device) != adapterPath) continue;
    devices.push_back(DeviceFrom(*device));
  }
  return devices;
}

bool BluezPlatform::StartDiscovery(const std::string& radio, DeviceFound found) {
  // There is room for one radio and one callback, so an earlier discovery ends before they are
  // overwritten.
  if (!discoveryRadio_.isEmpty()) StopDiscovery(discoveryRadio_.toStdString());
  discoveryRadio_ = QString::fromStdString(radio);
  found_ = std::move(found);
  // Subscribing comes before the StartDiscovery call so that devices announced right after it are
  // not missed. The empty path matches signals from every object; the slots and Report do the
  // filtering.
  Bus().connect(kBluez, QString(), kObjectManager, QStringLiteral("InterfacesAdded"), this,
                SLOT(OnInterfacesAdded(QDBusMessage)));
  Bus().connect(kBluez, QString(), kProperties, QStringLiteral("PropertiesChanged"), this,
                SLOT(OnPropertiesChanged(QDBusMessage)));
  // RFCOMM runs over classic Bluetooth only: low-energy devices cannot be a sign. A daemon
  // without filters searches for everything, which is fine too.
  Call(discoveryRadio_, kAdapter, QStringLiteral("SetDiscoveryFilter"),
       {QVariantMap{{QStringLiteral("Transport"), QStringLiteral("bredr")}}});
  // Overwrites what the filter call left in lastError_, so a refused filter does not show up as
  // the cause.
  const QDBusMessage reply = Call(discoveryRadio_, kAdapter, QStringLiteral("StartDiscovery"));
  if (reply.type() != QDBusMessage::ReplyMessage) {
    // Undoes the setup, so the destructor finds no discovery to stop. It makes no Call, and
    // lastError_ keeps the reason for the refusal.
    DisconnectSignals();
    return false;
  }
  return true;
}

void BluezPlatform::StopDiscovery(const std::string& radio) {
  const QString path = QString::fromStdString(radio);
  // Ignores a radio that is not being searched, such as on a second stop or after a failed start.
  if (path != discoveryRadio_) return;
  // Clears discoveryRadio_, which is why the call below uses the local path.
  DisconnectSignals();
  Call(path, kAdapter, QStringLiteral("StopDiscovery"));
}

void BluezPlatform::DisconnectSignals() {
  Bus().disconnect(kBluez, QString(), kObjectManager, QStringLiteral("InterfacesAdded"), this,
                   SLOT(OnInterfacesAdded(QDBusMessage)));
  Bus().disconnect(kBluez, QString(), kProperties, QStringLiteral("PropertiesChanged"), this,
                   SLOT(OnPropertiesChanged(QDBusMessage)));
  discoveryRadio_.clear();
  found_ = nullptr;
}

void BluezPlatform::Report(const QVariantMap& deviceProperties) {
  // found_ is empty when no discovery runs, and nothing is reported then.
  if (found_ && AdapterOf(deviceProperties) == discoveryRadio_)
    found_(DeviceFrom(deviceProperties));
}

void BluezPlatform::OnInterfacesAdded(const QDBusMessage& message) {
  if (message.arguments().size() < 2) return;
  Interfaces interfaces;
  // The first argument is the object's path, the second its interfaces with their properties.
  // Objects without a Device1 interface are passed over.
  message.arguments().at(1).value<QDBusArgument>() >> interfaces;
  const auto device = interfaces.constFind(kDevice);
  if (device != interfaces.constEnd()) Report(*device);
}

// A device seen before changes (its name arrives, it gets paired): report it afresh.
void BluezPlatform::OnPropertiesChanged(const QDBusMessage& message) {
  if (message.arguments().isEmpty() || message.arguments().at(0).toString() != kDevice) return;
  // The slash keeps radios apart whose names begin alike: without it, /org/bluez/hci1 would also
  // match devices under /org/bluez/hci10.
  if (!message.path().startsWith(discoveryRadio_ + QLatin1Char('/'))) return;
  // The signal carries only what changed, while Report needs the adapter, name and address as
  // well, so all properties are fetched. A device that has gone by now gives an error and is
  // dropped.
  const QDBusMessage reply = Call(message.path(), kProperties, QStringLiteral("GetAll"), {kDevice});
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
  QVariantMap properties;
  reply.arguments().at(0).value<QDBusArgument>() >> properties;
  Report(properties);
}

// BlueZ has no per-device switch for the serial-port service: the RFCOMM socket reaches it
// directly. What is left is to check that the device is known and count its services.
int BluezPlatform::EnableSerialService(const std::string& radio, BthAddress address) {
  const QString adapterPath = QString::fromStdString(radio);
  for (const ManagedObject& object : ReadManagedObjects(
           Call(QStringLiteral("/"), kObjectManager, QStringLiteral("GetManagedObjects")))) {
    const auto device = object.interfaces.constFind(kDevice);
    // Both must match, since the same device can be known to more than one radio.
    if (device == object.interfaces.constEnd() || AdapterOf(*device) != adapterPath ||
        AddressOf(*device) != address) {
      continue;
    }
    const auto services = device->value(QStringLiteral("UUIDs")).toStringList().size();
    // A device with 14 services gives 10, and a known one that lists none gives 0, which is
    // distinct from the -1 below.
    return static_cast<int>(std::min<qsizetype>(services, kMaxDeviceServices));
  }
  // Also reached when the call itself failed; lastError_ is empty only if BlueZ answered and the
  // device was not there.
  return -1;
}

}  // namespace kestro
