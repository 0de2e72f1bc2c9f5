#pragma once
// A page of the settings sheet. Like a property page, its controls exist only once the page is
// first shown (the user picks its tab, or SetConfigBlock makes it the active page): then the
// page builds its controls from its .ui template (CreateControls) and fills its value lists
// (OnInitDialog), once. A page reaches the link, the stored blocks and the message service
// through its sheet.

#include <QString>
#include <QWidget>

namespace kestro {

class CMainSheet;

class SheetPage : public QWidget {
  Q_OBJECT

 public:
  // templateId: the page's dialog template (129, 131, ...); caption: the tab's text;
  // runtimeClassName: the name SetConfigBlock looks the page up by ("CSetupPage", ...).
  SheetPage(int templateId, QString caption, QString runtimeClassName, QWidget* parent = nullptr);

  int TemplateId() const { return templateId_; }
  const QString& Caption() const { return caption_; }
  const QString& RuntimeClassName() const { return runtimeClassName_; }

  // The sheet hosting the page; nullptr until the sheet adds it.
  CMainSheet* Sheet() const { return sheet_; }

  bool IsCreated() const { return created_; }
  // Builds the controls and runs OnInitDialog, the first time only.
  void EnsureCreated();

  // Sets the controls from the sheet's stored block; sends nothing. Called by SetConfigBlock
  // after the page was made active, so the controls exist.
  virtual void FillFromBlock() {}

 protected:
  // Builds the controls inside body, typically ui_->setupUi(body).
  virtual void CreateControls(QWidget* body) = 0;
  // Fills the value lists and selects their initial items.
  virtual void OnInitDialog() {}

  void showEvent(QShowEvent* event) override;

 private:
  friend class CMainSheet;

  const int templateId_;
  const QString caption_;
  const QString runtimeClassName_;
  CMainSheet* sheet_ = nullptr;
  bool created_ = false;
};

}  // namespace kestro
