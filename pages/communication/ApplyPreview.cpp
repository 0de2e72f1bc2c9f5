/*
 * Builds a table from the differences between sign and file and reads the user's choice back from
 * its check boxes. The constructor takes the differing groups once and gives each a row, with
 * Lines gathering that group's settings for the sign and file cells. Checked then maps rows back
 * to groups by position, so table rows and groups_ must keep the same order. Ask wraps
 * construction, the modal run and the reading of the result.
 */
#include "pages/communication/ApplyPreview.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "pages/communication/SettingsFileTexts.h"

namespace kestro {
namespace {

enum Column { kGroupColumn, kSignColumn, kFileColumn };

// "Item1.start 08:00:00" per differing setting of the group, one a line; the group's own key
// is left out ("schedule.Item1.start" shows as "Item1.start").
QString Lines(const std::vector<SettingDifference>& differences, SettingGroup group, bool sign) {
  QStringList lines;
  const std::string prefix = std::string(SettingGroupKey(group)) + ".";
  for (const SettingDifference& d : differences) {
    if (d.group != group) continue;
    // With the prefix "schedule.", the key "schedule.Item1.start" leaves "Item1.start". A key that
    // does not begin with the prefix leaves the name empty, and the value then stands alone on its
    // line.
    std::string name = d.key.rfind(prefix, 0) == 0 ? d.key.substr(prefix.size()) : std::string();
    const std::string& value = sign ? d.signText : d.fileText;
    // An empty value after a name shows as "-", so the line does not look cut off; without a name
    // it stays an empty line.
    std::string line = name.empty() ? value : name + " " + (value.empty() ? "-" : value);
    lines << QString::fromStdString(line);
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

ApplyPreview::ApplyPreview(const std::vector<SettingDifference>& differences, QWidget* parent)
    : QDialog(parent), groups_(DifferingGroups(differences)) {
  setWindowTitle(QString::fromLatin1(kApplyConfigTitle));
  auto* layout = new QVBoxLayout(this);
  auto* hint = new QLabel(QString::fromLatin1(kPreviewHint), this);
  hint->setWordWrap(true);
  layout->addWidget(hint);

  table_ = new QTableWidget(static_cast<int>(groups_.size()), 3, this);
  table_->setHorizontalHeaderLabels(
      {QStringLiteral("Group"), QStringLiteral("Sign"), QStringLiteral("File")});
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->setAccessibleName(QStringLiteral("Groups to apply"));
  for (std::size_t row = 0; row < groups_.size(); ++row) {
    const SettingGroup group = groups_[row];
    // The length goes along with the pointer, so the title's text needs no terminating zero.
    auto* name = new QTableWidgetItem(QString::fromLatin1(
        SettingGroupTitle(group).data(), static_cast<int>(SettingGroupTitle(group).size())));
    // The flags are replaced as a whole: without the checkable flag the user could not toggle the
    // box. Toggling is not an edit, so it works although the table's edit triggers are off.
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    name->setCheckState(Qt::Checked);
    const int r = static_cast<int>(row);
    table_->setItem(r, kGroupColumn, name);
    table_->setItem(r, kSignColumn, new QTableWidgetItem(Lines(differences, group, true)));
    table_->setItem(r, kFileColumn, new QTableWidgetItem(Lines(differences, group, false)));
  }
  // Sized after the rows are filled, since both calls measure the contents; a group with several
  // differing settings needs a taller row.
  table_->resizeColumnsToContents();
  table_->resizeRowsToContents();
  table_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(table_);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QString::fromLatin1(kApplyButtonText), QDialogButtonBox::AcceptRole);
  buttons->addButton(QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(620, 420);
}

SettingGroupSet ApplyPreview::Checked() const {
  SettingGroupSet checked;
  for (std::size_t row = 0; row < groups_.size(); ++row) {
    if (table_->item(static_cast<int>(row), kGroupColumn)->checkState() == Qt::Checked) {
      checked.Add(groups_[row]);
    }
  }
  return checked;
}

std::optional<SettingGroupSet> ApplyPreview::Ask(const std::vector<SettingDifference>& differences,
                                                 QWidget* parent) {
  ApplyPreview preview(differences, parent);
  if (preview.exec() != QDialog::Accepted) return std::nullopt;
  // Read while the dialog still exists. "Apply" with every box cleared gives an empty set, which a
  // caller can tell apart from the nullopt of "Cancel".
  return preview.Checked();
}

}  // namespace kestro
