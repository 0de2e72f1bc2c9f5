#pragma once
// "Find Local" and "Search Kestro" of the Communication page: the radio list 1052 and the
// device list 1053 with their tables, filled through the Bluetooth platform. The tables are
// replaced, never merged; a new "Find Local" leaves the device table and list as they were.

#include <QComboBox>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bluetooth/BluetoothPlatform.h"
#include "pages/communication/BluetoothTables.h"

namespace kestro {

class SheetPage;

// Lets the user pick devices the radio can see; nothing when cancelled. Every device picked is
// returned, paired or not.
using DeviceChooser = std::function<std::optional<std::vector<RemoteDevice>>(
    QWidget* owner, BluetoothPlatform& platform, const std::string& radio)>;

// The selection dialog (CBthSelectDialog), run modally.
std::optional<std::vector<RemoteDevice>> ChooseDevicesInDialog(QWidget* owner,
                                                               BluetoothPlatform& platform,
                                                               const std::string& radio);

class BluetoothSearch {
 public:
  BluetoothSearch(SheetPage& page, BluetoothPlatform& platform, DeviceChooser chooser,
                  QComboBox& radioList, QComboBox& deviceList);

  void OnFindLocal();
  void OnSearchDevice();

  // Fills RemoteDeviceTable from the chooser: only paired or remembered devices, names cut to
  // 63 characters, each with its services enabled. The table's count.
  std::int32_t SelectRemoteDevices(QWidget* owner, const std::string& radio);
  // The number of the device's services, or -1.
  std::int32_t EnableDeviceServices(_RemoteBthDevInfo& record);
  void ClearRemoteDeviceTable();

  // The device at the device list's selected position; nullptr when the table is empty or the
  // list selects nothing in it.
  const _RemoteBthDevInfo* SelectedDevice() const;

  // Why there is no radio to search through, or no device to connect to, for the detail under
  // "请先查找本机蓝牙设备" and "Please Find Kestro": "Find Local" not pressed yet, what it
  // found missing (no Bluetooth stack, BlueZ not running, no radio), or no sign chosen.
  QString NoRadioDetail() const;
  QString NoDeviceDetail() const;

  std::vector<_LocalRadioInfo> LocalRadioTable;
  std::vector<_RemoteBthDevInfo> RemoteDeviceTable;

 private:
  SheetPage& page_;
  BluetoothPlatform& platform_;
  DeviceChooser chooser_;
  QComboBox& radioList_;
  QComboBox& deviceList_;
  bool foundLocal_ = false;   // "Find Local" ran
  std::string noRadioCause_;  // what its last run found missing; empty when it found a radio
};

}  // namespace kestro
