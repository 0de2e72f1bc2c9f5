/*
 * Assembles the main window in code on top of its generated form and decides what closing it
 * means. The constructor creates the sheet and pages, then OnInitDialog adds the pages, the About
 * entry and the final geometry. Enter, Escape and the close box arrive at accept or reject, and
 * both go through Close, which hides or ends the dialog depending on whether a proxy is attached.
 * The proxy and the dialog hold plain pointers to each other, and whichever is destroyed first
 * clears the other's.
 */
#include "app/CKestroSetupDlg.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "app/CKestroSetupDlgAutoProxy.h"
#include "pages/advanced/CAdvancedPage.h"
#include "pages/base/CSetupPage.h"
#include "pages/communication/CCommunication.h"
#include "pages/radar/CRadarPage.h"
#include "resources/Artwork.h"
#include "shell/CAboutDlg.h"
#include "shell/CloseAction.h"
#include "shell/FindControl.h"
#include "shell/ShellStrings.h"
#include "ui_Dialog102.h"

namespace kestro {

namespace {

constexpr int kSheetMarkId = 1001;
constexpr int kSheetMargin = 4;  // between the sheet and the dialog's right and bottom edges

// The machine's own ports, Bluetooth and dialog; only the settings file may be given.
CommunicationSetup CommunicationFor(const StartupOptions& options) {
  CommunicationSetup setup;
  setup.settingsFile = options.settingsFile.value_or(std::string());
  return setup;
}

}  // namespace

// The pages are declared after the sheet, so they are destroyed before it. All of them go before
// the QDialog base deletes its remaining children, so nothing with a Qt parent here is deleted
// twice.
CKestroSetupDlg::CKestroSetupDlg(MessageService& messages, QString title,
                                 const StartupOptions& options, QWidget* parent)
    : QDialog(parent),
      icon_(ApplicationIcon()),
      ui_(std::make_unique<Ui::Dialog102>()),
      sheet_(std::make_unique<CMainSheet>(messages, std::move(title))),
      basePage_(std::make_unique<CSetupPage>()),
      communicationPage_(std::make_unique<CCommunication>(CommunicationFor(options))),
      advancedPage_(std::make_unique<CAdvancedPage>()),
      radarPage_(std::make_unique<CRadarPage>()) {
  ui_->setupUi(this);
  OnInitDialog();
}

CKestroSetupDlg::~CKestroSetupDlg() {
  // The proxy may outlive the dialog; with a null pointer its destructor returns without touching
  // the dialog.
  if (autoProxy_ != nullptr) autoProxy_->dialog_ = nullptr;
}

void CKestroSetupDlg::OnInitDialog() {
  // A fixed frame with a title bar, close box and minimise box, no maximise box.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setWindowIcon(icon_);

  aboutAction_ = new QAction(QString::fromUtf8(kAboutEntryText), this);
  connect(aboutAction_, &QAction::triggered, this, &CKestroSetupDlg::OpenAbout);
  addAction(aboutAction_);
  // With this policy Qt builds the context menu from the widget's own actions, here the About
  // action added above.
  setContextMenuPolicy(Qt::ActionsContextMenu);

  // The order of these calls sets the tab order, which differs from the order of the members.
  sheet_->AddPage(basePage_.get());
  sheet_->AddPage(radarPage_.get());
  sheet_->AddPage(advancedPage_.get());
  sheet_->AddPage(communicationPage_.get());
  sheet_->setParent(this);

  auto* menuButton = new QToolButton(sheet_.get());
  menuButton->setIcon(icon_);
  menuButton->setAutoRaise(true);
  menuButton->setPopupMode(QToolButton::InstantPopup);
  // text() returns a copy, so the mnemonic marker is removed from the tooltip only and the action
  // keeps it.
  menuButton->setToolTip(aboutAction_->text().remove(QLatin1Char('&')));
  menuButton->setAccessibleName(menuButton->toolTip());  // it shows only the icon
  auto* menu = new QMenu(menuButton);
  menu->addAction(aboutAction_);
  menuButton->setMenu(menu);
  sheet_->setCornerWidget(menuButton, Qt::TopRightCorner);

  // The sheet's top-left corner goes where control 1001 stands; the sheet fills the rest.
  const QSize frame = size();
  QPoint corner(0, 0);
  // The label only marks a position; without it the sheet starts at the dialog's top-left corner.
  if (QLabel* mark = FindControl<QLabel>(this, kSheetMarkId)) {
    mark->hide();
    corner = mark->geometry().topLeft();
  }
  // For a 400 by 300 dialog with the mark at (10, 8), the sheet becomes 400 - 10 - 4 = 386 wide
  // and 300 - 8 - 4 = 288 high.
  sheet_->setGeometry(QRect(corner, QSize(frame.width() - corner.x() - kSheetMargin,
                                          frame.height() - corner.y() - kSheetMargin)));
  // setParent hides a widget, so the sheet must be shown explicitly.
  sheet_->show();
  setFixedSize(frame);
}

void CKestroSetupDlg::OpenAbout() {
  CAboutDlg about(this);
  about.setWindowIcon(icon_);
  about.exec();
}

void CKestroSetupDlg::Close(int result) {
  if (CloseActionFor(autoProxy_ != nullptr) == CloseAction::Hide) {
    hide();
    return;
  }
  // done() emits finished, on which the application quits.
  done(result);
}

void CKestroSetupDlg::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Enter on the numeric keypad carries KeypadModifier, so it is masked out; Enter with Shift,
  // Ctrl or Alt goes to the base class.
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    // The search covers buttons on the pages too, and the visibility test skips those on tabs not
    // showing. QDialog does nothing on Enter without a default button, hence the accept() after
    // the loop.
    for (QPushButton* button : findChildren<QPushButton*>()) {
      if (button->isDefault() && button->isVisible()) {
        QDialog::keyPressEvent(event);  // clicks it
        return;
      }
    }
    accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void CKestroSetupDlg::accept() {
  Close(QDialog::Accepted);
}

void CKestroSetupDlg::reject() {
  Close(QDialog::Rejected);
}

}  // namespace kestro
