#pragma once
// "Store Path" and "DownLoad" on the Communication page. The download itself is the core's
// (sign/Download.h); this part chooses the folder, runs the download on the request path's
// worker thread while the window repaints, turns its reports into the two progress bars and the
// message boxes, and offers Cancel, the one control that takes input while it runs. Closing the
// window meanwhile asks first; if the user goes on, the download stops after the stretch in
// flight and the window closes then. The last message box names the download's record and any
// partial copy left behind, under its text.

#include <QObject>
#include <atomic>

#include "sign/Download.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace kestro {

class SheetPage;

struct DownloadWidgets {
  QLineEdit* storeFolder = nullptr;  // 1080
  QPushButton* downLoad = nullptr;   // 1058
  QLabel* fileLabel = nullptr;       // 1082 "File 0%"
  QProgressBar* fileBar = nullptr;   // 1077
  QLabel* totalLabel = nullptr;      // 1081 "Total File:"
  QProgressBar* totalBar = nullptr;  // 1078
  QPushButton* cancel = nullptr;     // "Cancel", shown only while a download runs
};

class PageDownload : public QObject {
  Q_OBJECT

 public:
  PageDownload(SheetPage& page, DownloadWidgets widgets);

  // The folder chooser titled "Select Store Path"; a cancel empties the field.
  void OnStorePath();
  // The download into the folder of the field.
  void OnDownLoad();

  bool Running() const { return running_; }

  // The link a Connection made, for the download record.
  void SetRecordLink(RecordLink link) { recordLink_ = std::move(link); }

 private:
  void ShowProgress(bool shown);
  void OnCloseWhileRunning();

  SheetPage& page_;
  DownloadWidgets w_;
  bool running_ = false;
  bool closeAfter_ = false;
  std::atomic<bool> cancelled_{false};
  RecordLink recordLink_;
};

}  // namespace kestro
