#pragma once
// "Save Config..." and "Apply Config..." on the Communication page, below "Read  Config". The
// settings file, the comparison and the apply are the core's (config/SettingsFile.h,
// sign/SettingsApply.h); this part chooses the file, shows the preview, runs the requests on the
// sheet's request path (its worker thread) and tells the outcome in one message box.
// Without a link both say to connect first, as every request does, and send nothing.

#include <QObject>
#include <functional>
#include <string>

class QWidget;

namespace kestro {

class CMainSheet;
class SheetPage;

class PageSettingsFile : public QObject {
  Q_OBJECT

 public:
  // linkText: the current link as the file records it ("tcp 192.168.2.1:8000").
  PageSettingsFile(SheetPage& page, std::function<std::string()> linkText);

  // Saves the blocks last read on this connection, reading them first when there are none.
  void OnSaveConfig();
  // Validates the chosen file, reads the sign, previews the groups that differ and applies the
  // checked ones with a backup and a read-back.
  void OnApplyConfig();

 private:
  CMainSheet& Sheet() const;
  bool ConnectedAndIdle();
  void ShowOutcome(const QString& text, bool good, const QString& detail = QString());

  SheetPage& page_;
  std::function<std::string()> linkText_;
};

}  // namespace kestro
