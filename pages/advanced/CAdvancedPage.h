#pragma once
// The "Advanced Setup" page of the settings sheet, on template 132: the cut speed and the limit
// mode, each a list and a "Setting" button that writes it to the sign and shown again after a
// configuration read; the distances and the record mode, whose buttons stay disabled; and the
// two tests of the display panel and the photo sensor.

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

  // Selects the cut speed and the limit mode of the sheet's WorkBlock; nothing else changes.
  void FillFromBlock() override;

  // One per button. The Distance and Record Mode buttons are disabled, so only code reaches
  // OnSetDistance and OnSetRecordMode.
  void OnSetCutSpeed();
  void OnSetDistance();
  void OnSetLimitMode();
  void OnSetRecordMode();
  // "OTD" or "OTP" by the checked radio button; nothing when neither is checked. The photo
  // sensor's reading goes into edit 1089.
  void OnTest();

 protected:
  void CreateControls(QWidget* body) override;
  void OnInitDialog() override;

 private:
  std::unique_ptr<Ui::Dialog132> ui_;
};

}  // namespace kestro
