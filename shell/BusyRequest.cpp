#include "shell/BusyRequest.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMetaObject>
#include <thread>

namespace kestro {

namespace {

// Drops user input for as long as it is installed on the application.
class InputBlocker : public QObject {
 public:
  InputBlocker() { qApp->installEventFilter(this); }
  ~InputBlocker() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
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
        return QObject::eventFilter(watched, event);
    }
  }
};

}  // namespace

LinkResult RunWhileBusy(const std::function<LinkResult()>& work) {
  InputBlocker blocker;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QEventLoop loop;
  LinkResult result = kLinkOk;
  std::thread worker([&] {
    result = work();
    // Posted, so it also ends a loop that has not started yet.
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
  QApplication::restoreOverrideCursor();
  return result;
}

}  // namespace kestro
