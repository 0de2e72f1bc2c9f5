#include "pages/communication/CCommunication.h"

#include "ui_Dialog133.h"

namespace kestro {

CCommunication::CCommunication(QWidget* parent)
    : SheetPage(133, QStringLiteral("Communication"), QStringLiteral("CCommunication"), parent) {}

CCommunication::~CCommunication() = default;

void CCommunication::CreateControls(QWidget* body) {
  ui_ = std::make_unique<Ui::Dialog133>();
  ui_->setupUi(body);
}

void CCommunication::OnInitDialog() {}

void CCommunication::FillFromBlock() {}

}  // namespace kestro
