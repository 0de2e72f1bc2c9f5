/*
 * Shows the radar settings as six lists and sends one setting per button. CreateControls wires the
 * buttons, OnInitDialog fills the lists, and FillFromBlock moves the number, speed unit and
 * direction lists to the values of the sheet's radar block, so the lists must be filled before it
 * runs. Each button's handler turns its list's selection into one byte, and SendSetting sends that
 * byte as a single request.
 */
#include "pages/radar/CRadarPage.h"

#include <QComboBox>
#include <QPushButton>

#include "config/ValueNames.h"
#include "pages/common/ListSelect.h"
#include "pages/common/ListValues.h"
#include "shell/CMainSheet.h"
#include "ui_Dialog131.h"

namespace kestro {
namespace {

// The lists' last positions: "9" in Range, "30" in both cosine lists.
constexpr int kRangeLast = 8;
constexpr int kCosineLast = 30;

// The block's number as decimal text, searched for over positions 0..last; no match leaves
// position last selected.
void SelectNumber(QComboBox* list, std::uint8_t value, int last) {
  // In the range list "8" stands at position 7, so the number is matched as text and not used as a
  // position. A range of 12 is not found in positions 0..8 and leaves "9" selected.
  SelectMatchingText(list, QString::number(value), 0, last);
}

// The one-character text whose character code is the block's byte.
QString LetterText(std::uint8_t code) {
  return QString(QChar(code));
}

// A letter setting's list texts, in list order, from the one table every front end uses.
QStringList ListTexts(NamedField field) {
  QStringList texts;
  for (const ValueName& entry : ValueNames(field)) {
    texts << QString::fromUtf8(entry.name.data(), static_cast<qsizetype>(entry.name.size()));
  }
  return texts;
}

}  // namespace

CRadarPage::CRadarPage(QWidget* parent)
    : SheetPage(131, QStringLiteral("Radar"), QStringLiteral("CRadarPage"), parent) {}

// Defined here, where ui_Dialog131.h is included: the unique_ptr in ui_ needs the complete type to
// delete it.
CRadarPage::~CRadarPage() = default;

void CRadarPage::CreateControls(QWidget* body) {
  ui_ = std::make_unique<Ui::Dialog131>();
  ui_->setupUi(body);
  connect(ui_->rangeButton, &QPushButton::clicked, this, &CRadarPage::OnSetRange);
  connect(ui_->targetTypeButton, &QPushButton::clicked, this, &CRadarPage::OnSetTargetType);
  connect(ui_->cosHorizontalButton, &QPushButton::clicked, this, &CRadarPage::OnSetCosHorizontal);
  connect(ui_->speedUnitButton, &QPushButton::clicked, this, &CRadarPage::OnSetSpeedUnit);
  connect(ui_->directionButton, &QPushButton::clicked, this, &CRadarPage::OnSetDirection);
  connect(ui_->cosVerticalButton, &QPushButton::clicked, this, &CRadarPage::OnSetCosVertical);
}

void CRadarPage::OnInitDialog() {
  // The last argument is a position, not a value: 7 is "8" here because the list starts at 1,
  // while the cosine lists start at 0 and so hold "25" at 25.
  FillNumberList(ui_->rangeList, kRadarRangeMin, kRadarRangeMax, 7);  // "8"
  FillTextList(ui_->targetTypeList, ListTexts(NamedField::TargetType), 0);
  FillNumberList(ui_->cosHorizontalList, kRadarCosineMin, kRadarCosineMax, 25);  // "25"
  FillNumberList(ui_->cosVerticalList, kRadarCosineMin, kRadarCosineMax, 25);
  FillTextList(ui_->speedUnitList, ListTexts(NamedField::SpeedUnit), 0);
  FillTextList(ui_->directionList, ListTexts(NamedField::Direction), 1);
}

void CRadarPage::FillFromBlock() {
  const RadarBlock& block = Sheet()->GetRadarBlock();
  SelectNumber(ui_->rangeList, block.range(), kRangeLast);
  SelectNumber(ui_->cosHorizontalList, block.cosHorizontal(), kCosineLast);
  SelectNumber(ui_->cosVerticalList, block.cosVertical(), kCosineLast);
  // The block holds only a letter, so the entry whose first character is that letter is selected.
  SelectMatchingFirstChar(ui_->speedUnitList, LetterText(block.speedUnit()));
  SelectMatchingFirstChar(ui_->directionList, LetterText(block.direction()));
}

void CRadarPage::OnSetRange() {
  SendSetting(RadarSetting::Range, SelectedDecimalByte(ui_->rangeList));
}

void CRadarPage::OnSetTargetType() {
  // The letter is found by list position, so the list must keep the order TargetTypeLetter counts
  // in.
  SendSetting(RadarSetting::TargetType, TargetTypeLetter(ui_->targetTypeList->currentIndex()));
}

void CRadarPage::OnSetCosHorizontal() {
  SendSetting(RadarSetting::CosHorizontal, SelectedDecimalByte(ui_->cosHorizontalList));
}

void CRadarPage::OnSetSpeedUnit() {
  SendSetting(RadarSetting::SpeedUnit, SpeedUnitLetter(ui_->speedUnitList->currentIndex()));
}

void CRadarPage::OnSetDirection() {
  SendSetting(RadarSetting::Direction, DirectionLetter(ui_->directionList->currentIndex()));
}

void CRadarPage::OnSetCosVertical() {
  SendSetting(RadarSetting::CosVertical, SelectedDecimalByte(ui_->cosVerticalList));
}

void CRadarPage::SendSetting(RadarSetting setting, std::optional<std::uint8_t> value) {
  // No value means the selection gave none; nothing is sent then.
  if (!value) return;
  Sheet()->SendSetting(RadarSettingRequest(setting, *value));
}

}  // namespace kestro
