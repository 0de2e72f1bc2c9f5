#pragma once
// The device-selection dialog of "Search Kestro": the information text, the devices the radio
// knows, and a search that adds devices as they are found while a busy bar runs. The search
// runs in the event loop, so the window keeps repainting and answering. OK hands back the
// devices the user picked; only paired or remembered ones can be used, and the dialog says so.

#include <QDialog>
#include <string>
#include <vector>

#include "bluetooth/BluetoothPlatform.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace kestro {

// How long one search runs before the dialog stops it; "Search again" starts another.
inline constexpr int kDeviceSearchSeconds = 30;

class CBthSelectDialog : public QDialog {
  Q_OBJECT

 public:
  CBthSelectDialog(BluetoothPlatform& platform, std::string radio, QWidget* parent = nullptr);
  ~CBthSelectDialog() override;

  // The devices selected, in list order.
  std::vector<RemoteDevice> Chosen() const;

  bool Searching() const { return searching_; }
  QTreeWidget* DeviceTree() const { return tree_; }

  void StartSearch();
  void StopSearch();

  // OK with no device selected chooses nothing: the dialog stays open and says to choose one.
  void accept() override;
  void done(int result) override;

  // What the line under the list says: the search's state, or what to do.
  QString StatusText() const;

 private:
  void AddOrUpdate(const RemoteDevice& device);
  void ShowSearching(bool searching, const QString& status);

  BluetoothPlatform& platform_;
  const std::string radio_;
  std::vector<RemoteDevice> devices_;  // row i shows devices_[i]
  QTreeWidget* tree_ = nullptr;
  QLabel* status_ = nullptr;
  QProgressBar* busy_ = nullptr;
  QPushButton* searchAgain_ = nullptr;
  QTimer* limit_ = nullptr;
  bool searching_ = false;
};

}  // namespace kestro
