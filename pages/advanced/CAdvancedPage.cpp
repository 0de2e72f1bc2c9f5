/*
 * Runs the page that sets cut speed, distances, limit mode and record mode and starts the two sign
 * tests. CreateControls builds the widgets and connects the buttons, OnInitDialog fills the lists,
 * and FillFromBlock selects what the sheet's WorkBlock holds. Each button handler turns the
 * current selection into a request and passes it to the sheet's SendSetting; the page keeps no
 * copy of the values itself.
 */
#include "pages/advanced/CAdvancedPage.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <array>

#include "config/DecimalText.h"
#include "config/ValueNames.h"
#include "link/ReplyFrame.h"
#include "pages/advanced/AdvancedTexts.h"
#include "pages/common/ListSelect.h"
#include "pages/common/ListValues.h"
#include "shell/CMainSheet.h"
#include "sign/AdvancedCommands.h"
#include "ui_Dialog132.h"

namespace kestro {
namespace {

// The longest distances the sign takes, in characters: near up to 99 m, far up to 9999 m.
constexpr qsizetype kNearDistanceChars = 2;
// Four digits give at most 9999, which fits the 16 bits of DistanceOf.
constexpr qsizetype kFarDistanceChars = 4;

// "199", the cut-speed list's last position.
constexpr int kCutSpeedLast = kCutSpeedMax - kCutSpeedMin;

// Narrows to 16 bits, so OnSetDistance checks the text lengths before it calls this.
std::uint16_t DistanceOf(const QLineEdit* edit) {
  return static_cast<std::uint16_t>(DecimalValue(edit->text().toStdString()));
}

}  // namespace

CAdvancedPage::CAdvancedPage(QWidget* parent)
    : SheetPage(132, QStringLiteral("Advanced Setup"), QStringLiteral("CAdvancedPage"), parent) {}

// Defined here and not in the header, because unique_ptr needs the complete Ui::Dialog132 to
// delete it.
CAdvancedPage::~CAdvancedPage() = default;

void CAdvancedPage::CreateControls(QWidget* body) {
  ui_ = std::make_unique<Ui::Dialog132>();
  ui_->setupUi(body);
  // Typing puts only digits into the distance edits.
  for (QLineEdit* edit : {ui_->nearAreaEdit, ui_->farAreaEdit}) {
    // The edit is the validator's parent and deletes it. A validator limits typing only; setText
    // from code passes it by.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
  }
  connect(ui_->cutSpeedButton, &QPushButton::clicked, this, &CAdvancedPage::OnSetCutSpeed);
  connect(ui_->distanceButton, &QPushButton::clicked, this, &CAdvancedPage::OnSetDistance);
  connect(ui_->limitModeButton, &QPushButton::clicked, this, &CAdvancedPage::OnSetLimitMode);
  connect(ui_->recordModeButton, &QPushButton::clicked, this, &CAdvancedPage::OnSetRecordMode);
  connect(ui_->testButton, &QPushButton::clicked, this, &CAdvancedPage::OnTest);
}

void CAdvancedPage::OnInitDialog() {
  // The last argument is a list position: the initial speed less the minimum, since the first item
  // holds the minimum.
  FillNumberList(ui_->cutSpeedList, kCutSpeedMin, kCutSpeedMax, kCutSpeedInitial - kCutSpeedMin);
  FillTextList(ui_->limitModeList, ModeItems(NamedField::LimitMode), 0);
  // A sorted list; its three texts already come in that order.
  FillTextList(ui_->recordModeList, ModeItems(NamedField::RecordMode), 0);
  ui_->recordModeList->model()->sort(0);
  // Sorting can move the current item, so the first one is selected again afterwards.
  ui_->recordModeList->setCurrentIndex(0);
}

void CAdvancedPage::FillFromBlock() {
  const WorkBlock& block = Sheet()->GetWorkBlock();
  // The block's number is matched as text against the items, from position 0 to kCutSpeedLast.
  SelectMatchingText(ui_->cutSpeedList, QString::number(block.cutSpeed()), 0, kCutSpeedLast);
  // Only 1, 2 and 3 select their own items; anything else leaves "3:Limit Middle".
  SelectMatchingFirstChar(ui_->limitModeList, QString::number(block.limitMode()));
}

void CAdvancedPage::OnSetCutSpeed() {
  Sheet()->SendSetting(CutSpeedRequest(SelectedDecimalByte(ui_->cutSpeedList)));
}

void CAdvancedPage::OnSetDistance() {
  // The lengths are checked before the numbers are read: far "12000" stops here and is never
  // converted.
  if (ui_->farAreaEdit->text().size() > kFarDistanceChars ||
      ui_->nearAreaEdit->text().size() > kNearDistanceChars) {
    Sheet()->ShowMessage(QString::fromUtf8(kDistanceTooLongText));
    return;
  }
  const std::uint16_t nearMetres = DistanceOf(ui_->nearAreaEdit);
  const std::uint16_t farMetres = DistanceOf(ui_->farAreaEdit);
  // Equal distances are refused too: near 50 and far 50 gives the message, near 50 and far 51 is
  // sent.
  if (nearMetres >= farMetres) {
    Sheet()->ShowMessage(QString::fromUtf8(kDistanceOrderText));
    return;
  }
  Sheet()->SendSetting(DistanceRequest(nearMetres, farMetres));
}

void CAdvancedPage::OnSetLimitMode() {
  Sheet()->SendSetting(LimitModeRequest(ModeNumber(ui_->limitModeList)));
}

void CAdvancedPage::OnSetRecordMode() {
  Sheet()->SendSetting(RecordModeRequest(ModeNumber(ui_->recordModeList)));
}

void CAdvancedPage::OnTest() {
  if (ui_->displayPanelRadio->isChecked()) {
    Sheet()->SendSetting(DisplayTestRequest());
    return;
  }
  // With neither radio button checked nothing is sent.
  if (!ui_->photoSensorRadio->isChecked()) return;
  std::array<std::uint8_t, kReplyBufferSize> reply{};
  // The reading is taken from the reply only when SendSetting succeeds; otherwise the edit keeps
  // its earlier text.
  if (Sheet()->SendSetting(PhotoTestRequest(), reply.data())) {
    ui_->photoReadingEdit->setText(QString::number(PhotoReadingOf(reply.data())));
  }
}

}  // namespace kestro
