#include "pages/radar/CRadarPage.h"

#include "ui_Dialog131.h"

namespace kestro {

CRadarPage::CRadarPage(QWidget* parent)
    : SheetPage(131, QStringLiteral("Radar"), QStringLiteral("CRadarPage"), parent) {}

CRadarPage::~CRadarPage() = default;

void CRadarPage::CreateControls(QWidget* body) {
  ui_ = std::make_unique<Ui::Dialog131>();
  ui_->setupUi(body);
}

void CRadarPage::OnInitDialog() {}

void CRadarPage::FillFromBlock() {}

}  // namespace kestro
