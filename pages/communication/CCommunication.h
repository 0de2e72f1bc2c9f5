#pragma once
// The "Communication" page of the settings sheet, on template 133: the choice of link (host
// type) and its parameters, kept in the settings file; Connection and Disconnect, which open and
// close the link and hand the sheet a new link object; and "Read  Config", which reads the
// sign's three configuration blocks into the sheet.
//
// The page owns the serial port and the socket a link works on; the sheet's link object only
// uses them.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bluetooth/BluetoothPlatform.h"
#include "link/LinkOpener.h"
#include "link/SerialPort.h"
#include "link/SerialPortEntry.h"
#include "link/Socket.h"
#include "pages/communication/BluetoothSearch.h"
#include "pages/communication/CommunicationTexts.h"
#include "pages/communication/HostType.h"
#include "shell/SheetPage.h"
#include "sign/Download.h"

namespace Ui {
class Dialog133;
}

namespace kestro {

class PageDownload;
class PageSettingsFile;

// The serial devices the port list offers; DescribeSerialPorts by default.
using SerialPortLister = std::function<std::vector<SerialPortEntry>()>;

struct CommunicationSetup {
  std::string settingsFile;                      // empty: SettingsFilePath()
  SerialPortLister listPorts;                    // empty: the machine's serial devices
  std::shared_ptr<BluetoothPlatform> bluetooth;  // empty: BlueZ
  DeviceChooser chooseDevices;                   // empty: the selection dialog
};

class CCommunication : public SheetPage {
  Q_OBJECT

 public:
  explicit CCommunication(CommunicationSetup setup = {}, QWidget* parent = nullptr);
  ~CCommunication() override;

  void FillFromBlock() override;

  HostType GetHostType() const { return hostType_; }
  const std::string& SettingsFile() const { return settingsFile_; }
  // "Find Local", "Search Kestro" and their tables; exists once the page's controls do.
  BluetoothSearch* Bluetooth() const { return bluetoothSearch_.get(); }

  // Writes the link parameters from the controls into the settings file; a failed write is
  // ignored.
  void SaveLinkSettings();

  // Handlers.
  void OnHostBlueTooth();
  void OnHostRs232();
  void OnHostNetWork();
  void OnConnection();
  void OnDisconnect();
  void OnReadConfig();
  void OnStorePath();
  void OnDownLoad();

  // True while a download runs.
  bool Downloading() const;

 protected:
  void CreateControls(QWidget* body) override;
  void OnInitDialog() override;

 private:
  void ApplyLayout(HostType type);
  void LoadLinkSettings();
  // Enumerates the serial devices afresh, keeping the selected one while it is still there.
  void RefreshPortList();
  // The selected device's path, empty when none is selected.
  std::string SelectedPort() const;
  void ShowConnected(bool connected);
  // The link the controls name; nothing for Bluetooth while no search has found a device.
  std::optional<LinkDescription> DescribeLink() const;
  // Opens the link and keeps its port or socket; says what failed. The new link, working on
  // nothing when the open failed, as the sheet's link must be after every Connection.
  std::unique_ptr<CMyConnect> Connect(const LinkDescription& description);
  void SettleLink();

  std::string settingsFile_;
  bool fixedSchedule_ = false;  // from the settings file; a socket link's schedule
  SerialPortLister listPorts_;
  std::shared_ptr<BluetoothPlatform> bluetooth_;
  DeviceChooser chooseDevices_;
  std::unique_ptr<BluetoothSearch> bluetoothSearch_;
  std::unique_ptr<Ui::Dialog133> ui_;
  HostType hostType_ = HostType::BlueTooth;
  OwnedSocket socket_;
  std::unique_ptr<SerialPort> serialPort_;
  PageDownload* download_ = nullptr;        // a child of the page
  PageSettingsFile* configFile_ = nullptr;  // a child of the page
};

}  // namespace kestro
