#pragma once
// The "Radar" page of the settings sheet, on template 131: six radar settings, each a list and a
// "Setting" button that writes it to the sign, and the sign's radar block shown after a
// configuration read. The current choices live in the lists; the page keeps nothing else.

#include <cstdint>
#include <memory>
#include <optional>

#include "shell/SheetPage.h"
#include "sign/RadarCommands.h"

namespace Ui {
class Dialog131;
}

namespace kestro {

class CRadarPage : public SheetPage {
  Q_OBJECT

 public:
  explicit CRadarPage(QWidget* parent = nullptr);
  ~CRadarPage() override;

  // Selects the items matching the sheet's RadarBlock; the Target Type list is left alone.
  void FillFromBlock() override;

  // One per "Setting" button; each sends its row's setting through the sheet. The Target Type
  // and Direction buttons are disabled, so only code reaches OnSetTargetType and OnSetDirection.
  void OnSetRange();
  void OnSetTargetType();
  void OnSetCosHorizontal();
  void OnSetSpeedUnit();
  void OnSetDirection();
  void OnSetCosVertical();

 protected:
  void CreateControls(QWidget* body) override;
  void OnInitDialog() override;

 private:
  // Sends the setting; a nonzero result goes to the sheet's ShowLinkError. A letter setting
  // whose list has no letter for its selection sends nothing.
  void SendSetting(RadarSetting setting, std::optional<std::uint8_t> value);

  std::unique_ptr<Ui::Dialog131> ui_;
};

}  // namespace kestro
