#pragma once
// The About box (dialog 100): the picture, "Kestro Setup ", "Version:1.0.02" and "Ok".
// Nothing beyond closing.

#include <QDialog>
#include <memory>

namespace Ui {
class Dialog100;
}

namespace kestro {

class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
  ~CAboutDlg() override;

 private:
  std::unique_ptr<Ui::Dialog100> ui_;
};

}  // namespace kestro
