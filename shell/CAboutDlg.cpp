/*
 * Builds the About box from its form and locks it at the size the form gave it.
 */
#include "shell/CAboutDlg.h"

#include "resources/Artwork.h"
#include "ui_Dialog100.h"

namespace kestro {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::Dialog100>()) {
  ui_->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(size());
  ui_->picture->setPixmap(AboutPicture());
}

// Defined here, where Ui::Dialog100 is complete, because unique_ptr needs the full type to delete
// it.
CAboutDlg::~CAboutDlg() = default;

}  // namespace kestro
