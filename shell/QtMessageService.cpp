/*
 * Shows message boxes and file dialogs with Qt, each call returning only when the user has
 * answered. Qt reports a cancelled chooser as an empty string; the choosers turn that into
 * nullopt, so a caller that gets a value has a path that is not empty.
 */
#include "shell/QtMessageService.h"

#include <QFileDialog>
#include <QMessageBox>

namespace kestro {

void QtMessageService::ShowMessage(QWidget* owner, const QString& text, const QString& caption,
                                   const QString& detail) {
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, owner);
  if (!detail.isEmpty()) box.setInformativeText(detail);
  box.exec();
}

bool QtMessageService::Ask(QWidget* owner, const QString& text, const QString& caption) {
  QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, owner);
  // Enter on an untouched box answers No, so a Yes has to be chosen on purpose.
  box.setDefaultButton(QMessageBox::No);
  // Closing the box with Escape counts as No as well.
  return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtMessageService::BrowseForFolder(QWidget* owner, const QString& title) {
  const QString folder = QFileDialog::getExistingDirectory(owner, title);
  if (folder.isEmpty()) return std::nullopt;
  return folder;
}

std::optional<QString> QtMessageService::ChooseFile(QWidget* owner, const QString& title,
                                                    FileUse use, const QString& filter) {
  // The empty directory argument leaves the starting folder to Qt; the open dialog accepts only a
  // file that exists.
  const QString file = use == FileUse::Save
                           ? QFileDialog::getSaveFileName(owner, title, QString(), filter)
                           : QFileDialog::getOpenFileName(owner, title, QString(), filter);
  if (file.isEmpty()) return std::nullopt;
  return file;
}

}  // namespace kestro
