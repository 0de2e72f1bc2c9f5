#pragma once
// The settings sheet with its four pages, as the main dialog builds it, around a Communication
// page whose settings file lives in a temporary folder of the test's own and whose serial port
// list offers the devices the test names.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "pages/advanced/CAdvancedPage.h"
#include "pages/base/CSetupPage.h"
#include "pages/communication/CCommunication.h"
#include "pages/communication/Ipv4AddressField.h"
#include "pages/radar/CRadarPage.h"
#include "shell/CMainSheet.h"
#include "shell/FindControl.h"
#include "tests/shell/support/RecordingMessageService.h"
#include "tests/support/FakeBluetooth.h"
#include "tests/support/TempFolder.h"

namespace kestro::test {

// Control ids of template 133.
inline constexpr int kRadioBlueTooth = 1085;
inline constexpr int kRadioRs232 = 1086;
inline constexpr int kRadioNetWork = 1050;
inline constexpr int kHostLabel = 1090;
inline constexpr int kRadioList = 1052;
inline constexpr int kDeviceList = 1053;
inline constexpr int kPortList = 1002;
inline constexpr int kDelayList = 1020;
inline constexpr int kAddressField = 1115;
inline constexpr int kPortEdit = 1116;
inline constexpr int kConnection = 1051;
inline constexpr int kDisconnect = 1057;
inline constexpr int kReadConfig = 1003;
// The download's row.
inline constexpr int kStorePath = 1079;
inline constexpr int kStoreFolder = 1080;
inline constexpr int kDownLoad = 1058;
inline constexpr int kFileBar = 1077;
inline constexpr int kTotalBar = 1078;
inline constexpr int kTotalLabel = 1081;
inline constexpr int kFileLabel = 1082;

class CommunicationFixture : public ::testing::Test {
 protected:
  CommunicationFixture() { settingsPath_ = (folder_ / "DunlinSetup.INI").string(); }
  ~CommunicationFixture() override {
    pages_.clear();  // before the sheet
  }

  void WriteSettings(const std::string& text) const { std::ofstream(settingsPath_) << text; }
  std::string ReadSettings() const {
    std::ifstream in(settingsPath_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool SettingsExist() const { return std::filesystem::exists(settingsPath_); }

  // What the port list is given: described_ when a test sets it, else ports_ as bare paths.
  std::vector<SerialPortEntry> PortEntries() const {
    if (!described_.empty()) return described_;
    std::vector<SerialPortEntry> entries(ports_.size());
    for (std::size_t i = 0; i < ports_.size(); ++i) entries[i].path = ports_[i];
    return entries;
  }

  // Builds the sheet's pages and brings the Communication page forward, which creates it (and
  // reads the settings file).
  CCommunication& OpenPage(std::vector<std::string> ports = {"/dev/ttyUSB0", "/dev/ttyUSB1"}) {
    ports_ = std::move(ports);
    auto setup = std::make_unique<CSetupPage>();
    auto radar = std::make_unique<CRadarPage>();
    auto advanced = std::make_unique<CAdvancedPage>();
    auto communication = std::make_unique<CCommunication>(CommunicationSetup{
        settingsPath_,
        machinePorts_ ? SerialPortLister() : SerialPortLister([this] { return PortEntries(); }),
        bluetooth_, chooseDevices_});
    setupPage_ = setup.get();
    radarPage_ = radar.get();
    page_ = communication.get();
    for (SheetPage* page :
         {static_cast<SheetPage*>(setup.get()), static_cast<SheetPage*>(radar.get()),
          static_cast<SheetPage*>(advanced.get()), static_cast<SheetPage*>(communication.get())}) {
      sheet_.AddPage(page);
    }
    pages_.push_back(std::move(setup));
    pages_.push_back(std::move(radar));
    pages_.push_back(std::move(advanced));
    pages_.push_back(std::move(communication));
    sheet_.SetActivePage(page_);
    return *page_;
  }

  template <typename T = QWidget>
  T* Control(int id) const {
    T* control = FindControl<T>(page_, id);
    EXPECT_NE(control, nullptr) << "control " << id;
    return control;
  }
  // Shown as far as the page decides (the page itself may be off screen).
  bool Shown(int id) const { return !Control(id)->isHidden(); }
  void Click(int id) const { Control<QPushButton>(id)->click(); }
  std::string Address() const {
    return FormatIpv4(Control<Ipv4AddressField>(kAddressField)->Address());
  }

  TempFolder folder_{"kestro-comm"};
  std::string settingsPath_;
  std::vector<std::string> ports_;
  std::vector<SerialPortEntry> described_;
  bool machinePorts_ = false;  // the page's own list of this machine's devices instead
  // No radio unless a test adds one; the selection dialog unless a test answers it.
  std::shared_ptr<FakeBluetooth> bluetooth_ = std::make_shared<FakeBluetooth>();
  DeviceChooser chooseDevices_;
  RecordingMessageService messages_;
  CMainSheet sheet_{messages_, QStringLiteral("KestroSetup")};
  std::vector<std::unique_ptr<SheetPage>> pages_;
  CCommunication* page_ = nullptr;
  CSetupPage* setupPage_ = nullptr;
  CRadarPage* radarPage_ = nullptr;
};

}  // namespace kestro::test
