#pragma once
// "Report..." on the Communication page, beside "DownLoad": the traffic report of the store
// path's folder (report/TrafficReport.h), built on the request path's worker thread while the
// window repaints, written into that folder as kReportFileName and opened in the user's browser
// through QDesktopServices (a test routes "file" URLs to a handler of its own). No link is
// needed. A folder without data files, a file the report refuses or a page that cannot be
// written is said in a message box, and nothing is opened. The button shares its place with the
// download's Cancel, which shows only while a download runs; it steps aside meanwhile, and so do
// "Split at" and its date beside it (the download's total bar runs there). With "Split at"
// checked the page compares the vehicles before that date (the day the sign's display was
// switched on) with those from it on.

#include <QObject>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace kestro {

class SheetPage;

inline constexpr const char* kReportButtonText = "Report...";
inline constexpr const char* kReportFileName = "traffic-report.html";

class PageReport : public QObject {
  Q_OBJECT

 public:
  // Connects button's clicks; storeFolder holds the folder (1080); cancel is the download's;
  // split and splitDate choose a split date (the date enabled while split is checked).
  PageReport(SheetPage& page, QPushButton* button, QLineEdit* storeFolder, QPushButton* cancel,
             QCheckBox* split, QDateEdit* splitDate);

  void OnReport();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  SheetPage& page_;
  QPushButton* button_;
  QLineEdit* storeFolder_;
  QPushButton* cancel_;
  QCheckBox* split_;
  QDateEdit* splitDate_;
};

}  // namespace kestro
