#pragma once
// Message boxes, the folder browser and the file chooser, behind one small interface: the tool
// shows them through QtMessageService, tests through a recorder that keeps what was shown and
// answers the choosers itself. Every message box has one button, OK; only Ask puts a question with
// Yes and No.

#include <QString>
#include <optional>

class QWidget;

namespace kestro {

class MessageService {
 public:
  virtual ~MessageService() = default;

  // A modal message box owned by owner; returns once the user pressed OK. detail, when not
  // empty, is the cause, shown under the text in smaller type (the text stays as it always was).
  virtual void ShowMessage(QWidget* owner, const QString& text, const QString& caption,
                           const QString& detail = QString()) = 0;

  // A modal question with Yes and No owned by owner; true for Yes.
  virtual bool Ask(QWidget* owner, const QString& text, const QString& caption) = 0;

  // The folder browser; none when the user cancelled.
  virtual std::optional<QString> BrowseForFolder(QWidget* owner, const QString& title) = 0;

  // The file chooser for a file to write (asking before it replaces one) or to read; filter as
  // QFileDialog takes it ("Settings (*.json)"). None when the user cancelled.
  enum class FileUse { Save, Open };
  virtual std::optional<QString> ChooseFile(QWidget* owner, const QString& title, FileUse use,
                                            const QString& filter) = 0;
};

}  // namespace kestro
