#pragma once
// The "Advanced Setup" page of the settings sheet, on template 132.

#include <memory>

#include "shell/SheetPage.h"

namespace Ui {
class Dialog132;
}

namespace kestro {

class CAdvancedPage : public SheetPage {
  Q_OBJECT

 public:
  explicit CAdvancedPage(QWidget* parent = nullptr);
  ~CAdvancedPage() override;

  void FillFromBlock() override;

 protected:
  void CreateControls(QWidget* body) override;
  void OnInitDialog() override;

 private:
  std::unique_ptr<Ui::Dialog132> ui_;
};

}  // namespace kestro
