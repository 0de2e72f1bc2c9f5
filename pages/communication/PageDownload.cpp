/*
 * Runs a download on a worker thread while the window keeps repainting. OnDownLoad checks the
 * folder and the link, resets the flags and bars, and hands RunDownload to RunWhileBusy; the
 * reports come back through WindowReports, which moves them onto the window's thread. Cancel and
 * OnCloseWhileRunning stop nothing themselves: they set cancelled_, which the download asks for
 * through options.cancelled, and closeAfter_ has OnDownLoad close the window once the run is over.
 */
#include "pages/communication/PageDownload.h"

#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <initializer_list>

#include "pages/communication/CommunicationTexts.h"
#include "shell/BusyRequest.h"
#include "shell/CMainSheet.h"
#include "shell/MessageService.h"
#include "shell/SheetPage.h"
#include "sign/Download.h"
#include "sign/DownloadTexts.h"
#include "sign/LinkSender.h"

namespace kestro {
namespace {

constexpr int kBarMinimum = 1;
constexpr int kBarMaximum = 100;
constexpr const char* kCloseWhileDownloadingText =
    "A download is running.\nStop it after the current stretch and close the window?";

// A bar's range starts at 1: 0 shows as an empty bar.
void SetBar(QProgressBar* bar, int percent) {
  // QProgressBar ignores a value outside its range, so setValue(0) on a 1..100 bar would leave the
  // last file's fill standing; reset() empties it. A percent of 1 already goes to setValue.
  if (percent < bar->minimum()) {
    bar->reset();
  } else {
    bar->setValue(percent);
  }
}

// Reports of the download, made on the worker thread, carried out on the window's thread. Each
// waits until the window has shown it, so the bars follow the download exactly and a message box
// holds the download until OK is pressed.
class WindowReports : public DownloadObserver {
 public:
  WindowReports(QObject& context, QWidget* owner, MessageService& messages,
                const DownloadWidgets& w)
      : context_(context), owner_(owner), messages_(messages), w_(w) {}

  void OnFileStarted(const DownloadFile&) override {
    OnWindow([this] { SetBar(w_.fileBar, 0); });
  }
  void OnStretchWritten(const DownloadFile&, std::uint32_t, int percent) override {
    OnWindow([this, percent] { SetBar(w_.fileBar, percent); });
  }
  void OnTotalProgress(int percent) override {
    OnWindow([this, percent] { SetBar(w_.totalBar, percent); });
  }
  void OnMessage(const DownloadMessage& message) override {
    OnWindow([this, message] {
      messages_.ShowMessage(owner_, QString::fromStdString(message.text),
                            QString::fromLatin1(CaptionOf(message)),
                            QString::fromStdString(message.detail));
    });
  }

 private:
  template <typename F>
  void OnWindow(F&& f) {
    // The worker sleeps until the call has run, so the lambdas may use this and w_ without copying
    // them. Calling this from the thread context_ lives on would deadlock, as that thread would
    // wait for itself.
    QMetaObject::invokeMethod(&context_, std::forward<F>(f), Qt::BlockingQueuedConnection);
  }

  QObject& context_;
  QWidget* owner_;
  MessageService& messages_;
  const DownloadWidgets& w_;
};

}  // namespace

PageDownload::PageDownload(SheetPage& page, DownloadWidgets widgets)
    : QObject(&page), page_(page), w_(widgets) {
  connect(w_.cancel, &QPushButton::clicked, this, [this] {
    // Only a request: the worker reads the flag through options.cancelled, hence the atomic. The
    // button stays disabled until OnDownLoad enables it for the next run.
    cancelled_ = true;
    w_.cancel->setEnabled(false);
  });
}

void PageDownload::OnStorePath() {
  const std::optional<QString> folder =
      page_.Sheet()->Messages().BrowseForFolder(&page_, QString::fromLatin1(kSelectStorePathTitle));
  if (!folder) {
    w_.storeFolder->clear();
    return;
  }
  w_.storeFolder->setText(*folder);
}

void PageDownload::ShowProgress(bool shown) {
  for (QWidget* control : std::initializer_list<QWidget*>{w_.fileLabel, w_.fileBar, w_.totalLabel,
                                                          w_.totalBar, w_.cancel}) {
    control->setVisible(shown);
  }
}

void PageDownload::OnCloseWhileRunning() {
  // The user has already agreed to stop, so another try to close must not ask again.
  if (closeAfter_) return;
  CMainSheet& sheet = *page_.Sheet();
  if (!sheet.Messages().Ask(&page_, QString::fromLatin1(kCloseWhileDownloadingText),
                            sheet.Title())) {
    return;
  }
  closeAfter_ = true;
  cancelled_ = true;
  w_.cancel->setEnabled(false);
}

void PageDownload::OnDownLoad() {
  CMainSheet& sheet = *page_.Sheet();
  const QString folder = w_.storeFolder->text();
  if (folder.isEmpty()) {
    sheet.ShowMessage(QString::fromLatin1(kSpecifyDirectoryText));
    return;
  }
  // RequireLink comes last because it may put up a message; a busy sheet or a second start is
  // turned away before that.
  if (sheet.IsBusy() || running_ || !sheet.RequireLink()) return;
  CMyConnect* link = sheet.CurrentLink();

  running_ = true;
  closeAfter_ = false;
  cancelled_ = false;
  w_.cancel->setEnabled(true);
  ShowProgress(true);
  for (QProgressBar* bar : {w_.fileBar, w_.totalBar}) {
    // The range goes first: reset() puts the bar one below its minimum, here 0.
    bar->setRange(kBarMinimum, kBarMaximum);
    bar->setFormat(QStringLiteral("%v%"));  // the position is the percent; the range starts at 1
  }
  w_.fileBar->reset();
  w_.totalBar->reset();

  WindowReports reports(*this, &page_, sheet.Messages(), w_);
  DownloadOptions options;
  options.folder = folder.toStdString();
  options.program = sheet.Title().toStdString();
  options.link = recordLink_;
  options.cancelled = [this] { return cancelled_.load(); };
  BusyExceptions except;
  except.window = page_.window();
  except.open = w_.cancel;
  except.onClose = [this] { OnCloseWhileRunning(); };
  RunWhileBusy(
      [&] {
        LinkSender sender(*link);
        RunDownload(sender, reports, options);
        // The download's outcome reaches the user through OnMessage, so the request itself reports
        // success whatever happened.
        return kLinkOk;
      },
      except);

  ShowProgress(false);
  running_ = false;
  if (closeAfter_) page_.window()->close();
}

}  // namespace kestro
