#pragma once
// The "Base" page of the settings sheet, on template 129.

#include <memory>

#include "shell/SheetPage.h"

namespace Ui {
class Dialog129;
}

namespace kestro {

class CSetupPage : public SheetPage {
  Q_OBJECT

 public:
  explicit CSetupPage(QWidget* parent = nullptr);
  ~CSetupPage() override;

  void FillFromBlock() override;

 protected:
  void CreateControls(QWidget* body) override;
  void OnInitDialog() override;

 private:
  std::unique_ptr<Ui::Dialog129> ui_;
};

}  // namespace kestro
