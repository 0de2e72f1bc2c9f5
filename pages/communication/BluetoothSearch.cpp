#include "pages/communication/BluetoothSearch.h"

#include <QLineEdit>
#include <utility>

#include "bluetooth/BluetoothLists.h"
#include "pages/common/Sentence.h"
#include "pages/common/TypedChoice.h"
#include "pages/communication/CBthSelectDialog.h"
#include "pages/communication/CommunicationTexts.h"
#include "shell/CMainSheet.h"
#include "shell/SheetPage.h"

namespace kestro {
namespace {

// A cause as a sentence of the detail: "BlueZ is not running" gives "BlueZ is not running.".
QString CauseSentence(const std::string& cause) {
  return Sentence(cause) + QLatin1Char('.');
}

}  // namespace

std::optional<std::vector<RemoteDevice>> ChooseDevicesInDialog(QWidget* owner,
                                                               BluetoothPlatform& platform,
                                                               const std::string& radio) {
  CBthSelectDialog dialog(platform, radio, owner);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Chosen();
}

BluetoothSearch::BluetoothSearch(SheetPage& page, BluetoothPlatform& platform,
                                 DeviceChooser chooser, QComboBox& radioList, QComboBox& deviceList)
    : page_(page),
      platform_(platform),
      chooser_(chooser ? std::move(chooser) : DeviceChooser(ChooseDevicesInDialog)),
      radioList_(radioList),
      deviceList_(deviceList) {
  // Both lists are editable, as the tool's always were; what is typed chooses, never adds.
  MakeTypedTextChoose(radioList_);
  MakeTypedTextChoose(deviceList_);
}

void BluetoothSearch::OnFindLocal() {
  LocalRadioTable.clear();
  for (const LocalRadio& radio : platform_.FindRadios()) {
    // Results ignored: a radio that stays hidden can still search and connect.
    platform_.EnableDiscovery(radio.handle);
    platform_.EnableIncomingConnections(radio.handle);
    LocalRadioTable.push_back(_LocalRadioInfo{radio, radio.handle});
  }
  foundLocal_ = true;
  noRadioCause_ = LocalRadioTable.empty() ? NoRadioCause(platform_) : std::string();
  radioList_.clear();
  radioList_.clearEditText();
  for (const _LocalRadioInfo& radio : LocalRadioTable) {
    radioList_.addItem(QString::fromStdString(RadioItemText(radio.info)));
  }
  if (!LocalRadioTable.empty()) radioList_.setCurrentIndex(0);
  // An empty list says why, in grey, as the serial port list does (whole in its tooltip); it
  // stays empty and no box opens.
  const QString cause = QString::fromStdString(noRadioCause_);
  if (radioList_.lineEdit() != nullptr) radioList_.lineEdit()->setPlaceholderText(cause);
  radioList_.setToolTip(cause);
}

void BluetoothSearch::OnSearchDevice() {
  if (LocalRadioTable.empty()) {
    page_.Sheet()->ShowMessage(QString::fromUtf8(kFindLocalFirstText), NoRadioDetail());
    return;
  }
  // The list is editable: a text typed over it selects no radio; the first one stands in.
  const int selected = radioList_.currentIndex();
  const std::size_t index =
      selected >= 0 && static_cast<std::size_t>(selected) < LocalRadioTable.size()
          ? static_cast<std::size_t>(selected)
          : 0;
  deviceList_.clearEditText();
  deviceList_.clear();
  const std::int32_t count = SelectRemoteDevices(&page_, LocalRadioTable[index].radio);
  if (count == 0) return;
  for (std::int32_t i = 0; i < count; ++i) {
    const _RemoteBthDevInfo& device = RemoteDeviceTable[static_cast<std::size_t>(i)];
    deviceList_.insertItem(
        i, QString::fromStdString(DeviceItemText(RemoteDevice{device.name, device.address})));
  }
  deviceList_.setCurrentIndex(0);
}

std::int32_t BluetoothSearch::SelectRemoteDevices(QWidget* owner, const std::string& radio) {
  ClearRemoteDeviceTable();
  const auto chosen = chooser_(owner, platform_, radio);
  if (!chosen) return static_cast<std::int32_t>(RemoteDeviceTable.size());
  for (const RemoteDevice& device : ListableDevices(*chosen)) {
    _RemoteBthDevInfo record;
    record.radio = radio;
    record.name = device.name;
    record.address = device.address;
    EnableDeviceServices(record);  // a device whose services stay unknown is still listed
    RemoteDeviceTable.push_back(std::move(record));
  }
  return static_cast<std::int32_t>(RemoteDeviceTable.size());
}

std::int32_t BluetoothSearch::EnableDeviceServices(_RemoteBthDevInfo& record) {
  const int services = platform_.EnableSerialService(record.radio, record.address);
  if (services >= 0) record.services = services;
  return services;
}

void BluetoothSearch::ClearRemoteDeviceTable() {
  RemoteDeviceTable.clear();
}

const _RemoteBthDevInfo* BluetoothSearch::SelectedDevice() const {
  const int selected = deviceList_.currentIndex();
  if (selected < 0 || static_cast<std::size_t>(selected) >= RemoteDeviceTable.size()) {
    return nullptr;
  }
  return &RemoteDeviceTable[static_cast<std::size_t>(selected)];
}

QString BluetoothSearch::NoRadioDetail() const {
  if (!foundLocal_) {
    return QStringLiteral("Press \"Find Local\" first: it finds this computer's Bluetooth radio.");
  }
  return CauseSentence(noRadioCause_);
}

QString BluetoothSearch::NoDeviceDetail() const {
  if (LocalRadioTable.empty()) return NoRadioDetail();
  if (RemoteDeviceTable.empty()) {
    return QStringLiteral(
        "No sign is chosen: press \"Search Kestro\" and choose the sign (paired in the system's "
        "Bluetooth settings) in the list.");
  }
  return QStringLiteral("Choose the sign in the device list.");
}

}  // namespace kestro
