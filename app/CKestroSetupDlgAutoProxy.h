#pragma once
// The automation object: while it is attached to the main dialog, closing the dialog only hides
// it. It is attached for as long as the tool holds its automation bus name; when it lets go and
// the dialog is hidden, the dialog ends and with it the program.

namespace kestro {

class CKestroSetupDlg;

class CKestroSetupDlgAutoProxy {
 public:
  // Points the proxy at the dialog and the dialog at the proxy.
  explicit CKestroSetupDlgAutoProxy(CKestroSetupDlg* dialog);
  ~CKestroSetupDlgAutoProxy();

  CKestroSetupDlgAutoProxy(const CKestroSetupDlgAutoProxy&) = delete;
  CKestroSetupDlgAutoProxy& operator=(const CKestroSetupDlgAutoProxy&) = delete;

  // None once the dialog is gone.
  CKestroSetupDlg* Dialog() const { return dialog_; }

 private:
  friend class CKestroSetupDlg;
  CKestroSetupDlg* dialog_;
};

}  // namespace kestro
