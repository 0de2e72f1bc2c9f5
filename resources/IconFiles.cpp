// kestro_icon_files DIR SIZE...: writes the application icon as DIR/KestroSetup-<SIZE>.png for
// each size. The icon is drawn in code; the build makes the files that get installed from it,
// so the installed icon and the window's are the same picture.

#include <QDir>
#include <QGuiApplication>
#include <iostream>

#include "resources/Artwork.h"

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QStringList args = QGuiApplication::arguments();
  if (args.size() < 3) {
    std::cerr << "usage: kestro_icon_files DIR SIZE...\n";
    return 2;
  }
  QDir dir(args[1]);
  if (!dir.mkpath(QStringLiteral("."))) {
    std::cerr << "kestro_icon_files: cannot create " << args[1].toStdString() << "\n";
    return 1;
  }
  for (qsizetype i = 2; i < args.size(); ++i) {
    bool ok = false;
    const int size = args[i].toInt(&ok);
    if (!ok || size < 1 || size > 1024) {
      std::cerr << "kestro_icon_files: not a size: " << args[i].toStdString() << "\n";
      return 2;
    }
    const QString file = dir.filePath(QStringLiteral("KestroSetup-%1.png").arg(size));
    if (!kestro::ApplicationIconPixmap(size).save(file)) {
      std::cerr << "kestro_icon_files: cannot write " << file.toStdString() << "\n";
      return 1;
    }
  }
  return 0;
}
