#include "shell/SheetPage.h"

#include <QVBoxLayout>

namespace kestro {

SheetPage::SheetPage(int templateId, QString caption, QString runtimeClassName, QWidget* parent)
    : QWidget(parent),
      templateId_(templateId),
      caption_(std::move(caption)),
      runtimeClassName_(std::move(runtimeClassName)) {}

void SheetPage::EnsureCreated() {
  if (created_) return;
  created_ = true;
  // The controls are built inside a hidden body that is shown in one go, so a page created
  // while the sheet is already on screen appears whole.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* body = new QWidget(this);
  body->hide();
  CreateControls(body);
  layout->addWidget(body);
  body->show();
  OnInitDialog();
}

void SheetPage::showEvent(QShowEvent* event) {
  EnsureCreated();
  QWidget::showEvent(event);
}

}  // namespace kestro
