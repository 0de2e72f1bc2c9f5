#pragma once
// A message service for tests: keeps every message shown and answers the folder browser and the
// file chooser with a prepared choice (or a cancel) and a question with a prepared answer.

#include <QString>
#include <optional>
#include <vector>

#include "shell/MessageService.h"

namespace kestro {

struct ShownMessage {
  QString text;
  QString caption;
  QWidget* owner = nullptr;
  QString detail;  // the informative text under it; empty when none
};

class RecordingMessageService : public MessageService {
 public:
  void ShowMessage(QWidget* owner, const QString& text, const QString& caption,
                   const QString& detail = QString()) override {
    messages.push_back({text, caption, owner, detail});
  }
  bool Ask(QWidget* owner, const QString& text, const QString& caption) override {
    (void)owner;
    questions.push_back({text, caption, owner, QString()});
    return askAnswer;
  }
  std::optional<QString> BrowseForFolder(QWidget* owner, const QString& title) override {
    (void)owner;
    folderTitles.push_back(title);
    return folderAnswer;
  }

  std::optional<QString> ChooseFile(QWidget* owner, const QString& title, FileUse use,
                                    const QString& filter) override {
    (void)owner;
    (void)filter;
    fileTitles.push_back(title);
    return use == FileUse::Save ? saveAnswer : openAnswer;
  }

  std::vector<ShownMessage> messages;
  std::vector<ShownMessage> questions;
  bool askAnswer = true;
  std::vector<QString> folderTitles;
  std::optional<QString> folderAnswer;  // none: the user cancels
  std::vector<QString> fileTitles;
  std::optional<QString> saveAnswer;  // none: the user cancels
  std::optional<QString> openAnswer;
};

}  // namespace kestro
