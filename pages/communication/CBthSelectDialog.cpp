/*
 * Lists the devices the platform already knows, then adds those a timed discovery reports, and
 * hands back the selected ones. StartSearch and StopSearch bracket each discovery, and
 * ShowSearching keeps the flag, progress bar, button and status text in step. Reports arrive
 * through a callback into AddOrUpdate, which keeps devices_ and the tree rows at equal positions;
 * Chosen depends on that. The platform is held by reference and must outlive the dialog, whose
 * destructor still calls it.
 */
#include "pages/communication/CBthSelectDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

#include "bluetooth/BluetoothLists.h"
#include "pages/communication/CommunicationTexts.h"

namespace kestro {
namespace {

// Paired or bonded wins over trusted, so a device that is both paired and trusted shows as
// "paired".
QString StateText(const RemoteDevice& device) {
  if (device.paired || device.bonded) return QStringLiteral("paired");
  if (device.trusted) return QStringLiteral("remembered");
  return QStringLiteral("not paired");
}

void Fill(QTreeWidgetItem& item, const RemoteDevice& device) {
  // The cut applies to the shown text; the entry in devices_ keeps the name as reported.
  item.setText(0, QString::fromStdString(CutToCharacters(device.name, kMaxDeviceNameLength)));
  item.setText(1, QString::fromStdString(FormatBthAddress(device.address)));
  item.setText(2, StateText(device));
}

}  // namespace

CBthSelectDialog::CBthSelectDialog(BluetoothPlatform& platform, std::string radio, QWidget* parent)
    : QDialog(parent), platform_(platform), radio_(std::move(radio)) {
  setWindowTitle(QStringLiteral("Select Bluetooth Device"));
  auto* layout = new QVBoxLayout(this);
  // The tool's own heading, and the same in English for whoever does not read Chinese.
  auto* info =
      new QLabel(QString::fromUtf8(kSelectDevicesInfoText) + QLatin1Char('\n') +
                     QStringLiteral("Searching for Bluetooth devices nearby, please wait."),
                 this);
  info->setWordWrap(true);
  layout->addWidget(info);

  tree_ = new QTreeWidget(this);
  tree_->setColumnCount(3);
  tree_->setHeaderLabels(
      {QStringLiteral("Name"), QStringLiteral("Address"), QStringLiteral("State")});
  tree_->setRootIsDecorated(false);
  tree_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The address and state are never cut; the name takes what is left.
  tree_->header()->setStretchLastSection(false);
  tree_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  tree_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  tree_->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
  tree_->setAccessibleName(QStringLiteral("Bluetooth devices"));
  layout->addWidget(tree_);

  auto* note = new QLabel(
      QStringLiteral("Only paired or remembered devices can be used: pair a new sign in the "
                     "system's Bluetooth settings first."),
      this);
  note->setWordWrap(true);
  layout->addWidget(note);

  auto* searchRow = new QHBoxLayout;
  busy_ = new QProgressBar(this);
  busy_->setRange(0, 0);  // runs without an end while the search goes on
  busy_->setTextVisible(false);
  busy_->setMaximumWidth(120);
  status_ = new QLabel(this);
  searchAgain_ = new QPushButton(QStringLiteral("Search again"), this);
  searchRow->addWidget(busy_);
  searchRow->addWidget(status_, 1);
  searchRow->addWidget(searchAgain_);
  layout->addLayout(searchRow);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // accept is virtual, so a double click and the OK button both reach the override below with its
  // check for an empty selection.
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
  connect(searchAgain_, &QPushButton::clicked, this, &CBthSelectDialog::StartSearch);

  limit_ = new QTimer(this);
  limit_->setSingleShot(true);
  limit_->setInterval(kDeviceSearchSeconds * 1000);
  connect(limit_, &QTimer::timeout, this, &CBthSelectDialog::StopSearch);

  resize(520, 360);
  // Comes last because AddOrUpdate needs the tree, and StartSearch needs the status widgets and
  // the timer. Known devices are listed first, so they can be chosen even when the search cannot
  // start.
  for (const RemoteDevice& device : platform_.KnownDevices(radio_)) AddOrUpdate(device);
  StartSearch();
}

// The discovery callback holds this dialog's pointer, so a search still running must end before
// the members go. After done has run, this does nothing.
CBthSelectDialog::~CBthSelectDialog() {
  StopSearch();
}

// Rows from earlier searches stay: "Search again" updates or adds devices and removes none.
void CBthSelectDialog::StartSearch() {
  if (searching_) return;
  const bool started =
      platform_.StartDiscovery(radio_, [this](const RemoteDevice& device) { AddOrUpdate(device); });
  if (!started) {
    // Leaves searching_ false and the button enabled, so the user can try again; the timer is not
    // started.
    ShowSearching(
        false, QStringLiteral("Cannot search: ") + QString::fromStdString(platform_.LastError()));
    return;
  }
  ShowSearching(true, QStringLiteral("Searching for devices..."));
  limit_->start();
}

void CBthSelectDialog::StopSearch() {
  // The timer, done and the destructor may each get here for the same search; only the first call
  // stops the discovery, and the later ones leave the status text alone.
  if (!searching_) return;
  limit_->stop();
  platform_.StopDiscovery(radio_);
  ShowSearching(false, QStringLiteral("Search finished."));
}

void CBthSelectDialog::ShowSearching(bool searching, const QString& status) {
  searching_ = searching;
  busy_->setVisible(searching);
  searchAgain_->setEnabled(!searching);
  status_->setText(status);
}

// Keeps the dialog open while nothing is selected, so an accepted dialog has at least one device.
// Unpaired devices pass here; the caller filters them out.
void CBthSelectDialog::accept() {
  if (Chosen().empty()) {
    status_->setText(QStringLiteral("Choose a device in the list first, or Cancel."));
    tree_->setFocus();
    return;
  }
  QDialog::accept();
}

QString CBthSelectDialog::StatusText() const {
  return status_->text();
}

// QDialog's accept and reject both end here, so one place stops the search however the dialog is
// closed.
void CBthSelectDialog::done(int result) {
  StopSearch();
  QDialog::done(result);
}

// The address identifies a device: a second report for it, perhaps now with a name, rewrites its
// row in place and keeps the row's selection. A new address goes to the end of both devices_ and
// the tree. Sorting the tree, or removing from only one of the two, would pair rows with the wrong
// devices.
void CBthSelectDialog::AddOrUpdate(const RemoteDevice& device) {
  for (std::size_t i = 0; i < devices_.size(); ++i) {
    if (devices_[i].address == device.address) {
      devices_[i] = device;
      Fill(*tree_->topLevelItem(static_cast<int>(i)), device);
      return;
    }
  }
  devices_.push_back(device);
  auto* item = new QTreeWidgetItem(tree_);
  Fill(*item, device);
}

// Devices come back in row order, not in the order they were clicked.
std::vector<RemoteDevice> CBthSelectDialog::Chosen() const {
  std::vector<RemoteDevice> chosen;
  for (std::size_t i = 0; i < devices_.size(); ++i) {
    if (tree_->topLevelItem(static_cast<int>(i))->isSelected()) chosen.push_back(devices_[i]);
  }
  return chosen;
}

}  // namespace kestro
