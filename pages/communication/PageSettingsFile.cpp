/*
 * Saves the sign's settings to a file and applies such a file back to the sign. Both handlers
 * first need an idle, connected sheet, then a chosen path, and tell their outcome through
 * ShowOutcome. Saving takes the sheet's blocks if they belong to this link, or reads them afresh.
 * Applying goes through PlanApply, the preview and ApplyPlanned in that order; the same sender and
 * plan serve both ends, so the groups the user ticked are those of the plan that is sent.
 */
#include "pages/communication/PageSettingsFile.h"

#include <ctime>

#include "config/SettingsFileIo.h"
#include "link/LinkResult.h"
#include "pages/communication/ApplyPreview.h"
#include "pages/communication/SettingsFileTexts.h"
#include "shell/CMainSheet.h"
#include "shell/MessageService.h"
#include "shell/SheetPage.h"
#include "shell/SheetSender.h"
#include "sign/Captions.h"
#include "sign/SettingsApply.h"
#include "sign/SignSnapshot.h"

namespace kestro {
namespace {

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// The closing box's detail: what took, what did not, where the backup is.
QString ApplyDetail(const ApplyResult& result) {
  QStringList lines;
  QStringList took;
  for (const GroupOutcome& outcome : result.groups) {
    if (outcome.fate == GroupFate::Taken)
      took << Text(std::string(SettingGroupTitle(outcome.group)));
  }
  if (!took.isEmpty()) lines << QStringLiteral("Took: ") + took.join(QStringLiteral(", "));
  const std::vector<NotTakenRow> rows = NotTakenRows(result);
  if (!rows.empty()) lines << QStringLiteral("Did not take:");
  for (const NotTakenRow& row : rows) {
    QString line =
        QStringLiteral("  ") + Text(row.setting) + QStringLiteral(": ") + Text(row.reason);
    // A row reads "  setting: reason, the file value"; the last part is left out when the row
    // carries no text from the file.
    if (!row.fileText.empty()) line += QStringLiteral(", the file ") + Text(row.fileText);
    lines << line;
  }
  if (result.backup) lines << QStringLiteral("Backup: ") + Text(result.backup->string());
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

PageSettingsFile::PageSettingsFile(SheetPage& page, std::function<std::string()> linkText)
    : QObject(&page), page_(page), linkText_(std::move(linkText)) {}

CMainSheet& PageSettingsFile::Sheet() const {
  return *page_.Sheet();
}

bool PageSettingsFile::ConnectedAndIdle() {
  // Busy is asked first, so that RequireLink's message to connect cannot appear over a running
  // request.
  return !Sheet().IsBusy() && Sheet().RequireLink();
}

// good picks only the caption; text and detail are passed on either way.
void PageSettingsFile::ShowOutcome(const QString& text, bool good, const QString& detail) {
  Sheet().Messages().ShowMessage(
      &page_, text, QString::fromLatin1(good ? kEchoCaption : kWarningCaption), detail);
}

void PageSettingsFile::OnSaveConfig() {
  if (!ConnectedAndIdle()) return;
  const auto path = Sheet().Messages().ChooseFile(&page_, QString::fromLatin1(kSaveConfigTitle),
                                                  MessageService::FileUse::Save,
                                                  QString::fromLatin1(kSettingsFileFilter));
  if (!path) return;
  SignSnapshot snapshot{Sheet().GetFactoryBlock(), Sheet().GetWorkBlock(), Sheet().GetRadarBlock()};
  // Blocks kept from an earlier connection may describe another sign, while the file records the
  // current link, so they are replaced by a fresh read.
  if (!Sheet().HasBlocksOfThisLink()) {
    SheetSender sender(Sheet());
    const SnapshotRead read = ReadSignSnapshot(sender);
    if (read.result != kLinkOk) {
      ShowOutcome(QString::fromLatin1(kReadSignErrorText), false,
                  Text(LinkErrorText(read.result)) + QStringLiteral(": ") +
                      Sheet().LinkFailureDetail(read.result));
      return;
    }
    snapshot = read.snapshot;
  }
  const SettingsFile file = SettingsFileOf(snapshot, linkText_(), std::time(nullptr));
  std::string error;
  // The chooser asked before an existing file is replaced.
  if (!WriteTextFileAtomically(path->toStdString(), SettingsFileText(file), true, error)) {
    ShowOutcome(QString::fromLatin1(kSaveConfigErrorText), false, Text(error));
    return;
  }
  ShowOutcome(QString::fromLatin1(kSavedConfigText).arg(*path), true);
}

void PageSettingsFile::OnApplyConfig() {
  if (!ConnectedAndIdle()) return;
  const auto path = Sheet().Messages().ChooseFile(&page_, QString::fromLatin1(kApplyConfigTitle),
                                                  MessageService::FileUse::Open,
                                                  QString::fromLatin1(kSettingsFileFilter));
  if (!path) return;
  std::string error;
  const auto file = ReadSettingsFile(path->toStdString(), error);
  if (!file) {
    ShowOutcome(QString::fromLatin1(kBadSettingsFileText), false, Text(error));
    return;
  }
  SheetSender sender(Sheet());
  // One read and one comparison: the preview shows the plan, and the chosen groups of that plan
  // are sent.
  const ApplyPlan plan = PlanApply(sender, *file, ApplyOptions{});
  // A ready plan is mapped to DryRun, which no case names, so it reaches default and goes on to
  // the preview. The plan's own ending counts only when it is not ready: the read failed, the sign
  // is of another kind, or nothing differs.
  switch (plan.ready ? ApplyEnding::DryRun : plan.result.ending) {
    case ApplyEnding::ReadFailed:
      ShowOutcome(QString::fromLatin1(kReadSignErrorText), false,
                  Text(LinkErrorText(plan.result.readResult)) + QStringLiteral(": ") +
                      Sheet().LinkFailureDetail(plan.result.readResult));
      return;
    case ApplyEnding::WrongKind: {
      QStringList lines;
      for (const std::string& line : plan.result.kindDifferences) lines << Text(line);
      ShowOutcome(QString::fromLatin1(kOtherKindText), false, lines.join(QLatin1Char('\n')));
      return;
    }
    case ApplyEnding::Matched:
      ShowOutcome(QString::fromLatin1(kAlreadyMatchesText), true);
      return;
    default:
      break;
  }
  const auto chosen = ApplyPreview::Ask(plan.result.before, &page_);
  // No answer from the preview and an answer without groups both end quietly; nothing is applied.
  if (!chosen || chosen->Empty()) return;
  // Looked up before ApplyPlanned runs, so that without a place for the backup no setting has been
  // sent yet.
  const auto folder = BackupFolder();
  if (!folder) {
    ShowOutcome(QString::fromLatin1(kNoBackupFolderText), false);
    return;
  }
  ApplyOptions options;
  options.groups = *chosen;
  options.backupFolder = *folder;
  options.link = linkText_();
  options.now = std::time(nullptr);
  // The base observer is enough: progress is not shown here, and the result is told once, below.
  ApplyObserver quiet;
  const ApplyResult result = ApplyPlanned(sender, *file, plan, options, quiet);
  switch (result.ending) {
    case ApplyEnding::Applied:
    // Matched after an apply counts as success like Applied, and both list in the detail what
    // took.
    case ApplyEnding::Matched:
      ShowOutcome(QString::fromLatin1(kAppliedText), true, ApplyDetail(result));
      break;
    case ApplyEnding::BackupFailed:
      ShowOutcome(QString::fromLatin1(kBackupFailedText), false, Text(result.backupError));
      break;
    case ApplyEnding::ReadFailed:
      ShowOutcome(QString::fromLatin1(kReadSignErrorText), false,
                  Text(LinkErrorText(result.readResult)));
      break;
    // These endings share one warning; ApplyDetail lists the groups that did take beside the rows
    // that did not.
    case ApplyEnding::WrongKind:
    case ApplyEnding::DryRun:
    case ApplyEnding::NotTaken:
      ShowOutcome(QString::fromLatin1(kNotTakenText), false, ApplyDetail(result));
      break;
  }
}

}  // namespace kestro
