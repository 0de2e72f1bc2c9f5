#pragma once
// The "Base" page of the settings sheet, on template 129: the display schedule, the days of the
// week, the brightness, the main output and the sign's clock, each group with a "Setting"
// button that writes it to the sign; the sign's work block shown after a configuration read.
// The current choices live in the controls; the page keeps nothing else.

#include <array>
#include <memory>

#include "config/TimeSection.h"
#include "config/WorkBlock.h"
#include "shell/SheetPage.h"

class QCheckBox;
class QComboBox;
class QTimeEdit;

namespace Ui {
class Dialog129;
}

namespace kestro {

class CSetupPage : public SheetPage {
  Q_OBJECT

 public:
  explicit CSetupPage(QWidget* parent = nullptr);
  ~CSetupPage() override;

  // Sets the controls from the sheet's WorkBlock: output times, schedule rows 1-4, "Other",
  // brightness, days (Sunday first), then the output modes. The clock pickers stay.
  void FillFromBlock() override;

  // A schedule row's On/Off box was clicked (row 0 is "Item1", 4 "Other"): its limit speed list
  // follows the box, and so does its caption. Nothing is sent.
  void OnSectionCheck(int row);

  // One per button; each sends its group's setting through the sheet.
  void OnSetTimeSections();  // "WBS"
  void OnSetDays();          // "WBD"
  void OnSetBrightness();    // "WBB"
  void OnSetOutputs();       // "WBM"
  void OnSetClock();         // "WBT"
  // "RBT" with up to three attempts; failures are not reported. A reply naming a date no
  // calendar holds leaves the pickers and says so once.
  void OnReadClock();

 protected:
  void CreateControls(QWidget* body) override;
  void OnInitDialog() override;

 private:
  struct ScheduleControls {
    QCheckBox* box;
    QTimeEdit* start;  // none for "Other"
    QTimeEdit* end;
    QComboBox* speed;
  };
  std::array<ScheduleControls, WorkBlock::kSections> ScheduleRows() const;
  std::array<QCheckBox*, WorkBlock::kDays> DayBoxes() const;
  void FillScheduleRow(const ScheduleControls& row, const TimeSection& section);

  std::unique_ptr<Ui::Dialog129> ui_;
};

}  // namespace kestro
