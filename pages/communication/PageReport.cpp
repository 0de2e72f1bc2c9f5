#include "pages/communication/PageReport.h"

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
                       QPushButton* cancel)
    : QObject(&page), page_(page), button_(button), storeFolder_(storeFolder), cancel_(cancel) {
  connect(button_, &QPushButton::clicked, this, &PageReport::OnReport);
  cancel_->installEventFilter(this);
}

bool PageReport::eventFilter(QObject* watched, QEvent* event) {
  if (watched == cancel_ && event->type() == QEvent::ShowToParent) button_->hide();
  if (watched == cancel_ && event->type() == QEvent::HideToParent) button_->show();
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
  std::string problem;
  RunWhileBusy([&] {
    const ReportResult result = BuildTrafficReport({folder}, ReportOptions{});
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
