#pragma once
// The "Radar" page of the settings sheet, on template 131.

#include <memory>

#include "shell/SheetPage.h"

namespace Ui {
class Dialog131;
}

namespace kestro {

class CRadarPage : public SheetPage {
  Q_OBJECT

 public:
  explicit CRadarPage(QWidget* parent = nullptr);
  ~CRadarPage() override;

  void FillFromBlock() override;

 protected:
  void CreateControls(QWidget* body) override;
  void OnInitDialog() override;

 private:
  std::unique_ptr<Ui::Dialog131> ui_;
};

}  // namespace kestro
