#include "pages/base/CSetupPage.h"

#include "ui_Dialog129.h"

namespace kestro {

CSetupPage::CSetupPage(QWidget* parent)
    : SheetPage(129, QStringLiteral("Base"), QStringLiteral("CSetupPage"), parent) {}

CSetupPage::~CSetupPage() = default;

void CSetupPage::CreateControls(QWidget* body) {
  ui_ = std::make_unique<Ui::Dialog129>();
  ui_->setupUi(body);
}

void CSetupPage::OnInitDialog() {}

void CSetupPage::FillFromBlock() {}

}  // namespace kestro
