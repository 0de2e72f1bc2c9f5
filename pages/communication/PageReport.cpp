/*
 * Builds the traffic report of the store folder and opens it in the browser. OnReport takes the
 * folder and the optional split date from the controls, builds and writes the page inside
 * RunWhileBusy, and passes any failure out through one string, problem. Apart from that, the event
 * filter on the download's Cancel hides the report controls while Cancel is shown.
 */
#include "pages/communication/PageReport.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <filesystem>
#include <string>

#include "pages/common/Sentence.h"
#include "report/ReportHtml.h"
#include "report/TrafficReport.h"
#include "shell/BusyRequest.h"
#include "shell/CMainSheet.h"
#include "shell/MessageService.h"
#include "shell/SheetPage.h"
#include "sign/DownloadTexts.h"

namespace kestro {

PageReport::PageReport(SheetPage& page, QPushButton* button, QLineEdit* storeFolder,
                       QPushButton* cancel, QCheckBox* split, QDateEdit* splitDate)
    : QObject(&page),
      page_(page),
      button_(button),
      storeFolder_(storeFolder),
      cancel_(cancel),
      split_(split),
      splitDate_(splitDate) {
  connect(button_, &QPushButton::clicked, this, &PageReport::OnReport);
  connect(split_, &QCheckBox::toggled, splitDate_, &QDateEdit::setEnabled);
  splitDate_->setDate(QDate::currentDate());
  cancel_->installEventFilter(this);
}

bool PageReport::eventFilter(QObject* watched, QEvent* event) {
  // ShowToParent and HideToParent come when Cancel itself is shown or hidden. Plain Show and Hide
  // also come when the whole page is, so changing pages would toggle the report controls.
  if (watched == cancel_ &&
      (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)) {
    const bool running = event->type() == QEvent::ShowToParent;
    for (QWidget* widget : {static_cast<QWidget*>(button_), static_cast<QWidget*>(split_),
                            static_cast<QWidget*>(splitDate_)})
      widget->setVisible(!running);
  }
  return false;
}

void PageReport::OnReport() {
  CMainSheet& sheet = *page_.Sheet();
  const std::string folder = storeFolder_->text().toStdString();
  if (folder.empty()) {
    sheet.ShowMessage(QString::fromLatin1(kSpecifyDirectoryText));
    return;
  }
  if (sheet.IsBusy()) return;

  const std::filesystem::path page = std::filesystem::path(folder) / kReportFileName;
  ReportOptions options;
  if (split_->isChecked()) {
    const QDate date = splitDate_->date();
    // The date becomes one number in year, month, day order: 5 March 2024 gives 20240000 + 300 + 5
    // = 20240305.
    options.read.split = date.year() * 10000 + date.month() * 100 + date.day();
  }
  std::string problem;
  RunWhileBusy([&] {
    const ReportResult result = BuildTrafficReport({folder}, options);
    // Empty means success. The page is written only if a report was built; otherwise the refusal
    // takes the place of a write error.
    problem = result.report ? WriteReportHtml(*result.report, page) : result.refusal;
    return kLinkOk;
  });
  if (!problem.empty()) {
    sheet.ShowMessage(Sentence(problem));
    return;
  }
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(page.string())))) {
    sheet.ShowMessage(QStringLiteral("The report is in %1; no browser could open it.")
                          .arg(QString::fromStdString(page.string())));
  }
}

}  // namespace kestro
