/*
 * Drives the real dialog through its pages, menu and About box and writes a picture of each state.
 * Everything runs without the main event loop, so Save processes pending events itself before each
 * grab. A failed write is reported and remembered, but the remaining pictures are still taken.
 */
#include "app/Screenshots.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPixmap>
#include <QToolButton>
#include <iostream>

#include "app/CKestroSetupDlg.h"
#include "resources/Artwork.h"
#include "shell/CAboutDlg.h"

namespace kestro {

namespace {

bool Save(QWidget& widget, const QDir& dir, const QString& name) {
  // Lets the layout and paint work queued by the last show or page change happen before the grab.
  QApplication::processEvents();
  const QString path = dir.filePath(name);
  if (widget.grab().save(path)) return true;
  std::cerr << "KestroSetup: cannot write " << path.toStdString() << "\n";
  return false;
}

}  // namespace

bool SaveScreenshots(CKestroSetupDlg& dialog, const QString& folder) {
  const QDir dir(folder);
  // Creates the folder itself with its missing parents, and succeeds if it already exists.
  if (!dir.mkpath(QStringLiteral("."))) {
    std::cerr << "KestroSetup: cannot create " << folder.toStdString() << "\n";
    return false;
  }
  dialog.show();
  bool saved = Save(dialog, dir, QStringLiteral("main-window.png"));
  CMainSheet& sheet = dialog.Sheet();
  for (int i = 0; i < sheet.count(); ++i) {
    sheet.setCurrentIndex(i);
    // Save stands left of && so that it runs even after an earlier failure.
    saved = Save(dialog, dir, QStringLiteral("page-%1.png").arg(i + 1)) && saved;
  }
  sheet.setCurrentIndex(0);

  // The About entry, as the menu button at the right end of the tab row opens it.
  if (auto* button = qobject_cast<QToolButton*>(sheet.cornerWidget(Qt::TopRightCorner))) {
    if (QMenu* menu = button->menu()) {
      // popup() returns at once, where exec() would block until the menu closed.
      menu->popup(button->mapToGlobal(QPoint(0, button->height())));
      saved = Save(*menu, dir, QStringLiteral("about-entry.png")) && saved;
      menu->hide();
    }
  }

  CAboutDlg about(&dialog);
  // Shown without exec() for the same reason: the box must stay open while it is grabbed.
  about.show();
  saved = Save(about, dir, QStringLiteral("about-box.png")) && saved;
  about.close();

  for (int size : {16, 32, 48, 128}) {
    const QString name = QStringLiteral("icon-%1.png").arg(size);
    if (!ApplicationIconPixmap(size).save(dir.filePath(name))) {
      std::cerr << "KestroSetup: cannot write " << dir.filePath(name).toStdString() << "\n";
      saved = false;
    }
  }
  return saved;
}

}  // namespace kestro
