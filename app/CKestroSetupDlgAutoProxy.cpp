#include "app/CKestroSetupDlgAutoProxy.h"

#include "app/CKestroSetupDlg.h"

namespace kestro {

CKestroSetupDlgAutoProxy::CKestroSetupDlgAutoProxy(CKestroSetupDlg* dialog) : dialog_(dialog) {
  if (dialog_ != nullptr) dialog_->autoProxy_ = this;
}

CKestroSetupDlgAutoProxy::~CKestroSetupDlgAutoProxy() {
  if (dialog_ == nullptr) return;
  dialog_->autoProxy_ = nullptr;
  // Nobody can show a hidden dialog again once the client let go.
  if (!dialog_->isVisible()) dialog_->done(QDialog::Rejected);
}

}  // namespace kestro
