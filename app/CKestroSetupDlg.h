#pragma once
// The main dialog (template 102): a fixed frame around the settings sheet, with the About entry
// and the application icon. It owns the sheet and the four pages.
//
// Linux gives a program no entry in the window manager's menu, so the About entry (string 101)
// sits in a small menu button at the right end of the sheet's tab row and in the dialog's
// context menu (right click on the window).

#include <QDialog>
#include <QIcon>
#include <memory>

#include "shell/CMainSheet.h"
#include "shell/StartupOptions.h"

class QAction;

namespace Ui {
class Dialog102;
}

namespace kestro {

class CAdvancedPage;
class CCommunication;
class CKestroSetupDlgAutoProxy;
class CRadarPage;
class CSetupPage;
class MessageService;

class CKestroSetupDlg : public QDialog {
  Q_OBJECT

 public:
  CKestroSetupDlg(MessageService& messages, QString title, const StartupOptions& options,
                  QWidget* parent = nullptr);
  ~CKestroSetupDlg() override;

  CMainSheet& Sheet() { return *sheet_; }
  QAction* AboutAction() const { return aboutAction_; }

  // Opens the About box modally; the main dialog stays as it was.
  void OpenAbout();

  CKestroSetupDlgAutoProxy* AutoProxy() const { return autoProxy_; }

  // Enter, Escape and the close box: hide while an automation proxy is attached, else end.
  void accept() override;
  void reject() override;

 protected:
  // Enter with no default button (focus outside the push buttons) is the dialog's OK.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  friend class CKestroSetupDlgAutoProxy;

  void OnInitDialog();
  void Close(int result);

  CKestroSetupDlgAutoProxy* autoProxy_ = nullptr;
  QIcon icon_;
  std::unique_ptr<Ui::Dialog102> ui_;
  std::unique_ptr<CMainSheet> sheet_;
  std::unique_ptr<CSetupPage> basePage_;
  std::unique_ptr<CCommunication> communicationPage_;
  std::unique_ptr<CAdvancedPage> advancedPage_;
  std::unique_ptr<CRadarPage> radarPage_;
  QAction* aboutAction_ = nullptr;
};

}  // namespace kestro
