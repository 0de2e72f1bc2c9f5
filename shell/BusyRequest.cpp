#include "shell/BusyRequest.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMetaObject>
#include <QWidget>
#include <thread>

namespace kestro {

namespace {

// Drops user input for as long as it is installed on the application, except what the
// exceptions let through.
class InputBlocker : public QObject {
 public:
  explicit InputBlocker(const BusyExceptions* except = nullptr) : except_(except) {
    qApp->installEventFilter(this);
  }
  ~InputBlocker() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (except_ != nullptr && IsUserInput(event->type())) return !LetThrough(watched, event);
    return IsUserInput(event->type()) || QObject::eventFilter(watched, event);
  }

 private:
  static bool IsUserInput(QEvent::Type type) {
    switch (type) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::ContextMenu:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::Close:  // the title bar's close box: the dialog must outlive the request
        return true;
      default:
        return false;
    }
  }

  // Widgets decide; the platform window in front of them passes everything on to them.
  bool LetThrough(QObject* watched, QEvent* event) const {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr) return event->type() != QEvent::Shortcut;
    if (!except_->window->isAncestorOf(widget) && widget != except_->window) return true;
    if (event->type() == QEvent::Close) {
      event->ignore();  // a close event starts accepted: dropped alone, it still closes
      if (widget == except_->window && except_->onClose) except_->onClose();
      return false;
    }
    return except_->open != nullptr &&
           (widget == except_->open || except_->open->isAncestorOf(widget));
  }

  const BusyExceptions* except_;
};

LinkResult RunOnWorker(const std::function<LinkResult()>& work) {
  QEventLoop loop;
  LinkResult result = kLinkOk;
  std::thread worker([&] {
    result = work();
    // Posted, so it also ends a loop that has not started yet.
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
  return result;
}

}  // namespace

LinkResult RunWhileBusy(const std::function<LinkResult()>& work) {
  InputBlocker blocker;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const LinkResult result = RunOnWorker(work);
  QApplication::restoreOverrideCursor();
  return result;
}

LinkResult RunWhileBusy(const std::function<LinkResult()>& work, const BusyExceptions& except) {
  InputBlocker blocker(&except);
  // The arrow stays: Cancel can be clicked.
  QApplication::setOverrideCursor(Qt::BusyCursor);
  const LinkResult result = RunOnWorker(work);
  QApplication::restoreOverrideCursor();
  return result;
}

}  // namespace kestro
