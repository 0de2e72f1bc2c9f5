#include "pages/communication/CCommunication.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <cerrno>
#include <filesystem>
#include <initializer_list>
#include <system_error>

#include "bluetooth/BluezPlatform.h"
#include "config/DecimalText.h"
#include "config/ProfileFile.h"
#include "link/CMyWinSocket.h"
#include "link/ConnectWithin.h"
#include "link/LinkOpener.h"
#include "link/SerialPortEntry.h"
#include "link/SilentSignAdvice.h"
#include "pages/common/ListSelect.h"
#include "pages/communication/FailureDetail.h"
#include "pages/communication/Ipv4AddressField.h"
#include "pages/communication/LinkSettings.h"
#include "pages/communication/PageDownload.h"
#include "pages/communication/PageReport.h"
#include "pages/communication/PageSettingsFile.h"
#include "pages/communication/PortListBox.h"
#include "pages/communication/SettingsFilePath.h"
#include "pages/communication/SheetConfigRead.h"
#include "shell/BusyRequest.h"
#include "shell/CMainSheet.h"
#include "sign/DownloadRecord.h"
#include "ui_Dialog133.h"

namespace kestro {
namespace {

// Delay list: "0 ms" to "1450 ms" in steps of 50.
constexpr int kDelayItems = 30;
constexpr int kDelayStepMs = 50;
constexpr const char* kDelayFormat = "%1 ms";

QString DelayItemText(std::int32_t milliseconds) {
  return QString::fromLatin1(kDelayFormat).arg(milliseconds);
}

void SetShown(std::initializer_list<QWidget*> controls, bool shown) {
  for (QWidget* control : controls) control->setVisible(shown);
}

// The port list's item whose device path is path (case counts), -1 for none.
int PortIndex(const QComboBox* list, const QString& path) {
  return list->findData(path, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

}  // namespace

CCommunication::CCommunication(CommunicationSetup setup, QWidget* parent)
    : SheetPage(133, QStringLiteral("Communication"), QStringLiteral("CCommunication"), parent),
      settingsFile_(setup.settingsFile.empty() ? SettingsFilePath()
                                               : std::move(setup.settingsFile)),
      listPorts_(setup.listPorts ? std::move(setup.listPorts)
                                 : SerialPortLister([] { return DescribeSerialPorts(); })),
      bluetooth_(setup.bluetooth ? std::move(setup.bluetooth) : std::make_shared<BluezPlatform>()),
      chooseDevices_(std::move(setup.chooseDevices)) {}

CCommunication::~CCommunication() = default;

void CCommunication::CreateControls(QWidget* body) {
  ui_ = std::make_unique<Ui::Dialog133>();
  ui_->setupUi(body);
  connect(ui_->hostBlueTooth, &QRadioButton::clicked, this, &CCommunication::OnHostBlueTooth);
  connect(ui_->hostRs232, &QRadioButton::clicked, this, &CCommunication::OnHostRs232);
  connect(ui_->hostNetWork, &QRadioButton::clicked, this, &CCommunication::OnHostNetWork);
  connect(ui_->connection, &QPushButton::clicked, this, &CCommunication::OnConnection);
  connect(ui_->disconnect, &QPushButton::clicked, this, &CCommunication::OnDisconnect);
  connect(ui_->readConfig, &QPushButton::clicked, this, &CCommunication::OnReadConfig);
  configFile_ = new PageSettingsFile(*this, [this] {
    const std::optional<LinkDescription> link = DescribeLink();
    return link ? LinkRecordText(*link) : std::string();
  });
  connect(ui_->saveConfig, &QPushButton::clicked, configFile_, &PageSettingsFile::OnSaveConfig);
  connect(ui_->applyConfig, &QPushButton::clicked, configFile_, &PageSettingsFile::OnApplyConfig);
  connect(ui_->portList, &PortListBox::aboutToOpen, this, &CCommunication::RefreshPortList);
  // The whole of a description that the field cuts short, and the device's by-id name.
  connect(ui_->portList, &QComboBox::currentIndexChanged, this, [this](int index) {
    const QString byId = ui_->portList->itemData(index, Qt::ToolTipRole).toString();
    const QString label = ui_->portList->itemText(index);
    ui_->portList->setToolTip(byId.isEmpty() ? label : label + QStringLiteral("\n") + byId);
  });
  download_ = new PageDownload(
      *this, {ui_->storeFolder, ui_->downLoad, ui_->fileProgressLabel, ui_->fileProgress,
              ui_->totalProgressLabel, ui_->totalProgress, ui_->cancelDownload});
  connect(ui_->storePath, &QPushButton::clicked, this, &CCommunication::OnStorePath);
  connect(ui_->downLoad, &QPushButton::clicked, this, &CCommunication::OnDownLoad);
  new PageReport(*this, ui_->report, ui_->storeFolder, ui_->cancelDownload, ui_->splitReport,
                 ui_->splitDate);
  bluetoothSearch_ = std::make_unique<BluetoothSearch>(*this, *bluetooth_, chooseDevices_,
                                                       *ui_->radioList, *ui_->deviceList);
  connect(ui_->findLocal, &QPushButton::clicked, this, [this] { bluetoothSearch_->OnFindLocal(); });
  connect(ui_->searchDevice, &QPushButton::clicked, this,
          [this] { bluetoothSearch_->OnSearchDevice(); });
}

void CCommunication::OnInitDialog() {
  RefreshPortList();
  if (ui_->portList->count() > 0) ui_->portList->setCurrentIndex(0);
  for (int i = 0; i < kDelayItems; ++i) ui_->delayList->addItem(DelayItemText(i * kDelayStepMs));
  ui_->delayList->setCurrentIndex(0);

  hostType_ = HostType::BlueTooth;
  ui_->disconnect->setEnabled(false);

  // The template's Bluetooth rows stay; no radio button is checked yet.
  SetShown({ui_->delayList, ui_->addressField, ui_->portEdit, ui_->addressLabel, ui_->portLabel,
            ui_->delayLabel},
           false);
  LoadLinkSettings();
}

void CCommunication::LoadLinkSettings() {
  const ProfileFile file(settingsFile_);
  // Without a stored port the first device stands in, as "COM1" was the first item.
  const std::string firstPort = ui_->portList->count() > 0
                                    ? ui_->portList->itemData(0).toString().toStdString()
                                    : std::string();
  const StoredLinkSettings stored = ReadLinkSettings(file, firstPort);

  switch (stored.type) {
    case static_cast<std::int32_t>(HostType::BlueTooth):
      ui_->hostBlueTooth->setChecked(true);
      OnHostBlueTooth();
      break;
    case static_cast<std::int32_t>(HostType::Rs232):
      ui_->hostRs232->setChecked(true);
      OnHostRs232();
      break;
    case static_cast<std::int32_t>(HostType::NetWork):
      ui_->hostNetWork->setChecked(true);
      OnHostNetWork();
      break;
    default:
      break;  // no radio checked; the Bluetooth rows stay
  }
  ui_->addressField->SetAddress(stored.address);
  ui_->portEdit->setText(QString::fromStdString(stored.networkPort));
  // A port that is not there leaves the list blank.
  ui_->portList->setCurrentIndex(
      PortIndex(ui_->portList, QString::fromStdString(stored.serialPort)));
  SelectMatchingText(ui_->delayList, DelayItemText(stored.delay), 0, kDelayItems - 1);
  fixedSchedule_ = stored.fixedSchedule;
}

void CCommunication::SaveLinkSettings() {
  const std::filesystem::path path(settingsFile_);
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);

  LinkSettingsToSave settings;
  settings.hostType = hostType_;
  settings.serialPort = SelectedPort();
  // With no port chosen (none on this machine) the stored one stays for when it is back.
  if (settings.serialPort.empty()) {
    settings.serialPort = ReadLinkSettings(ProfileFile(settingsFile_), std::string()).serialPort;
  }
  settings.delayText = ui_->delayList->currentText().toStdString();
  settings.address = ui_->addressField->Address();
  settings.networkPort = ui_->portEdit->text().toStdString();
  WriteLinkSettings(ProfileFile(settingsFile_), settings);
}

void CCommunication::RefreshPortList() {
  QComboBox* list = ui_->portList;
  const QString selected = QString::fromStdString(SelectedPort());
  list->clear();
  // Each item shows what is known of the device; its data is the path that is opened and kept.
  for (const SerialPortEntry& port : listPorts_()) {
    list->addItem(QString::fromStdString(SerialPortLabel(port)), QString::fromStdString(port.path));
    if (!port.byId.empty()) {
      list->setItemData(list->count() - 1, QString::fromStdString(port.byId), Qt::ToolTipRole);
    }
  }
  list->setCurrentIndex(selected.isEmpty() ? -1 : PortIndex(list, selected));
  list->setPlaceholderText(list->count() > 0 ? QString()
                                             : QStringLiteral("no serial device found"));
  // The descriptions are longer than the field: the open list is as wide as they need.
  list->view()->setMinimumWidth(list->view()->sizeHintForColumn(0));
}

std::string CCommunication::SelectedPort() const {
  const QComboBox* list = ui_->portList;
  return list->currentIndex() >= 0 ? list->currentData().toString().toStdString() : std::string();
}

void CCommunication::ApplyLayout(HostType type) {
  const bool blueTooth = type == HostType::BlueTooth;
  const bool rs232 = type == HostType::Rs232;
  const bool netWork = type == HostType::NetWork;
  if (blueTooth) ui_->hostLabel->setText(QStringLiteral("Local Host"));
  if (rs232) ui_->hostLabel->setText(QStringLiteral("Port:"));
  ui_->hostLabel->setVisible(!netWork);
  // The shared label names whichever list its row shows, for screen readers too.
  ui_->hostLabel->setBuddy(rs232 ? static_cast<QWidget*>(ui_->portList) : ui_->radioList);
  SetShown({ui_->radioList, ui_->findLocal, ui_->deviceLabel, ui_->deviceList, ui_->searchDevice},
           blueTooth);
  SetShown({ui_->portList, ui_->delayLabel, ui_->delayList}, rs232);
  SetShown({ui_->addressField, ui_->addressLabel, ui_->portEdit, ui_->portLabel}, netWork);
}

void CCommunication::OnHostBlueTooth() {
  ApplyLayout(HostType::BlueTooth);
  hostType_ = HostType::BlueTooth;
}

void CCommunication::OnHostRs232() {
  RefreshPortList();
  ApplyLayout(HostType::Rs232);
  hostType_ = HostType::Rs232;
}

void CCommunication::OnHostNetWork() {
  ApplyLayout(HostType::NetWork);
  hostType_ = HostType::NetWork;
}

void CCommunication::ShowConnected(bool connected) {
  ui_->connection->setEnabled(!connected);
  ui_->disconnect->setEnabled(connected);
}

void CCommunication::SettleLink() {
  // Replies the sign still owes for retried requests arrive and are dropped before the link
  // goes or its socket closes; the window keeps repainting meanwhile.
  if (CMyConnect* link = Sheet()->CurrentLink(); link != nullptr) {
    RunWhileBusy([link] {
      link->Settle();
      return kLinkOk;
    });
  }
}

void CCommunication::OnConnection() {
  SettleLink();
  Sheet()->DestroyLink();
  const std::optional<LinkDescription> description = DescribeLink();
  if (!description) {
    Sheet()->ShowMessage(QString::fromLatin1(kPleaseFindKestroText),
                         bluetoothSearch_->NoDeviceDetail());
    return;
  }
  Sheet()->InstallLink(Connect(*description), SilentSignAdvice(*description));
  download_->SetRecordLink(RecordLinkOf(*description));
  SaveLinkSettings();
}

std::optional<LinkDescription> CCommunication::DescribeLink() const {
  LinkDescription link;
  link.delayMs = DelayFromText(ui_->delayList->currentText().toStdString());
  link.fixedSchedule = fixedSchedule_;
  switch (hostType_) {
    case HostType::BlueTooth: {
      // The device table is filled by "Search Kestro"; until a search found the sign there is
      // nothing to connect to.
      const _RemoteBthDevInfo* device = bluetoothSearch_->SelectedDevice();
      if (device == nullptr) return std::nullopt;
      link.kind = LinkKind::Bluetooth;
      link.bluetooth = device->address;
      link.name = device->name;
      break;
    }
    case HostType::Rs232:
      // The device path is the name that is opened.
      link.kind = LinkKind::Serial;
      link.device = SelectedPort();
      break;
    case HostType::NetWork:
      link.kind = LinkKind::Tcp;
      link.address = ui_->addressField->Address();
      link.port =
          static_cast<std::uint16_t>(DecimalValue(ui_->portEdit->text().toStdString()) & 0xFFFF);
      break;
  }
  return link;
}

std::unique_ptr<CMyConnect> CCommunication::Connect(const LinkDescription& description) {
  const bool serial = description.kind == LinkKind::Serial;
  // The port opens exclusively: the page's old handle closes first.
  if (serial) serialPort_.reset();
  std::optional<OpenLink> open;
  std::string failure;
  // An empty port list text opens nothing. A sign that does not answer costs up to
  // kConnectLimit; the window keeps repainting.
  if (!serial || !description.device.empty()) {
    RunWhileBusy([&] {
      open = OpenLinkTo(description, failure);
      return kLinkOk;
    });
  }
  if (serial) {
    serialPort_ = open ? std::move(open->port) : nullptr;
    Sheet()->ShowMessage(
        QString::fromLatin1(open ? kComOpenSuccessText : kComOpenFailedText),
        open ? QString()
             : SerialOpenFailureDetail(description.device, failure, ui_->portList->count() > 0));
  } else {
    socket_.Reset(open ? open->socket.Release() : kInvalidSocket);
    // Says why, so a failed connection is not taken for a working one.
    if (!open) Sheet()->ShowMessage(QString::fromStdString(failure));
  }
  if (!open) return MakeLink(description, nullptr, kInvalidSocket);
  ShowConnected(true);
  return std::move(open->link);
}

void CCommunication::OnDisconnect() {
  SettleLink();
  const SocketHandle socket = socket_.Release();
  if (!CloseSocket(socket)) PrintCloseSocketFailed(static_cast<unsigned>(socket), errno);
  // The link keeps working on nothing: its requests fail until the next Connection. It must not
  // keep the closed descriptor's number, which the system hands out again to the next file.
  if (auto* link = dynamic_cast<CMyWinSocket*>(Sheet()->CurrentLink());
      link != nullptr && link->Socket() == socket) {
    link->SetSocket(kInvalidSocket);
  }
  ShowConnected(false);
}

void CCommunication::OnReadConfig() {
  ReadConfigIntoSheet(*Sheet(), this);
}

void CCommunication::OnStorePath() {
  download_->OnStorePath();
}

void CCommunication::OnDownLoad() {
  download_->OnDownLoad();
}

bool CCommunication::Downloading() const {
  return download_ != nullptr && download_->Running();
}

void CCommunication::FillFromBlock() {}

}  // namespace kestro
