#pragma once
// The message service of the running tool: QMessageBox with an OK button, QFileDialog for folders.

#include "shell/MessageService.h"

namespace kestro {

class QtMessageService : public MessageService {
 public:
  void ShowMessage(QWidget* owner, const QString& text, const QString& caption,
                   const QString& detail = QString()) override;
  bool Ask(QWidget* owner, const QString& text, const QString& caption) override;
  std::optional<QString> BrowseForFolder(QWidget* owner, const QString& title) override;
  std::optional<QString> ChooseFile(QWidget* owner, const QString& title, FileUse use,
                                    const QString& filter) override;
};

}  // namespace kestro
