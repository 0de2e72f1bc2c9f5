#include "pages/advanced/CAdvancedPage.h"

#include "ui_Dialog132.h"

namespace kestro {

CAdvancedPage::CAdvancedPage(QWidget* parent)
    : SheetPage(132, QStringLiteral("Advanced Setup"), QStringLiteral("CAdvancedPage"), parent) {}

CAdvancedPage::~CAdvancedPage() = default;

void CAdvancedPage::CreateControls(QWidget* body) {
  ui_ = std::make_unique<Ui::Dialog132>();
  ui_->setupUi(body);
}

void CAdvancedPage::OnInitDialog() {}

void CAdvancedPage::FillFromBlock() {}

}  // namespace kestro
