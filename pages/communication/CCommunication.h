#pragma once
// The "Communication" page of the settings sheet, on template 133.

#include <memory>

#include "shell/SheetPage.h"

namespace Ui {
class Dialog133;
}

namespace kestro {

class CCommunication : public SheetPage {
  Q_OBJECT

 public:
  explicit CCommunication(QWidget* parent = nullptr);
  ~CCommunication() override;

  void FillFromBlock() override;

 protected:
  void CreateControls(QWidget* body) override;
  void OnInitDialog() override;

 private:
  std::unique_ptr<Ui::Dialog133> ui_;
};

}  // namespace kestro
