#pragma once
// The preview before "Apply Config...": one row per group that differs, with a check box, the
// sign's value and the file's. "Apply" hands back the checked groups; "Cancel" nothing.

#include <QDialog>
#include <optional>
#include <vector>

#include "config/SettingGroups.h"
#include "config/SettingsCompare.h"

class QTableWidget;

namespace kestro {

class ApplyPreview : public QDialog {
  Q_OBJECT

 public:
  ApplyPreview(const std::vector<SettingDifference>& differences, QWidget* parent);

  // The groups checked now.
  SettingGroupSet Checked() const;
  QTableWidget* Table() const { return table_; }

  // Shows the dialog modally; the checked groups after "Apply", none after "Cancel".
  static std::optional<SettingGroupSet> Ask(const std::vector<SettingDifference>& differences,
                                            QWidget* parent);

 private:
  QTableWidget* table_ = nullptr;
  std::vector<SettingGroup> groups_;  // by row
};

}  // namespace kestro
