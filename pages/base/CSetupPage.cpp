/*
 * Runs the page for the schedule, the days, the brightness, the outputs and the sign's clock.
 * CreateControls must come first, since it makes the widgets; OnInitDialog then fills the lists,
 * and FillFromBlock shows the sheet's WorkBlock in them. The set handlers go the other way,
 * gathering the widgets' state into a request for SendSetting. Schedule rows and day boxes are
 * reached by index through ScheduleRows and DayBoxes, so that showing and sending use the same
 * order. The clock is not part of FillFromBlock: it is read from the sign by its own button.
 */
#include "pages/base/CSetupPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>

#include "config/ListText.h"
#include "config/ValueNames.h"
#include "pages/base/BaseTexts.h"
#include "pages/common/ListSelect.h"
#include "pages/common/ListValues.h"
#include "shell/CMainSheet.h"
#include "shell/SheetSender.h"
#include "sign/BaseCommands.h"
#include "sign/ClockCommands.h"
#include "ui_Dialog129.h"

namespace kestro {
namespace {

// List positions: the last of each list, the initial output time "0.6 S", and "30", which a
// switched-off row shows.
constexpr int kOutputTimeLast = kOutputTimeMax - kOutputTimeMin;            // "4.9 S"
// A list position, not a time: position p shows kOutputTimeMin + p tenths, so "0.6 S" at position
// 2 means that the list starts at 0.4 S.
constexpr int kOutputTimeInitial = 2;                                       // "0.6 S"
constexpr int kLimitSpeedLast = kLimitSpeedMax - kLimitSpeedMin;            // "199"
// Subtracting the minimum turns the speed shown into its position in the list.
constexpr int kLimitSpeedOffRow = 30 - kLimitSpeedMin;                      // "30"
constexpr int kBrightnessLast = kBrightnessLevelMax - kBrightnessLevelMin;  // "100"
// The two brightness modes that FillFromBlock knows in the block; for another value it leaves the
// brightness controls alone.
constexpr std::uint8_t kFixedBrightness = 1;
constexpr std::uint8_t kAutoBrightness = 2;

std::string Text(const QComboBox* list) {
  return list->currentText().toStdString();
}

QString OutputTime(int tenths) {
  return QString::fromStdString(OutputTimeText(tenths));
}

PickerTime PickerTimeOf(const QTimeEdit* picker) {
  const QTime time = picker->time();
  return {time.hour(), time.minute(), time.second()};
}

void ShowPickerTime(QTimeEdit* picker, const PickerTime& time) {
  picker->setTime(QTime(time.hour, time.minute, time.second));
}

// The locale's short date, with the whole year: a two-digit year would leave the century to
// guess.
QString ShortDateFormat() {
  QString format = QLocale().dateFormat(QLocale::ShortFormat);
  // "M/d/yy" becomes "M/d/yyyy". A format that already has four must be left out, since replace
  // would double both pairs and give eight.
  if (!format.contains(QLatin1String("yyyy")))
    format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
  return format;
}

}  // namespace

CSetupPage::CSetupPage(QWidget* parent)
    : SheetPage(129, QStringLiteral("Base"), QStringLiteral("CSetupPage"), parent) {}

// Defined here because unique_ptr needs the complete Ui::Dialog129 to delete it.
CSetupPage::~CSetupPage() = default;

void CSetupPage::CreateControls(QWidget* body) {
  ui_ = std::make_unique<Ui::Dialog129>();
  ui_->setupUi(body);

  // Every picker starts at the moment the page was created.
  const QDateTime now = QDateTime::currentDateTime();
  for (const ScheduleControls& row : ScheduleRows()) {
    // The "other" row has a speed but no pickers, so its start and end are null.
    if (row.start == nullptr) continue;
    row.start->setTime(now.time());
    row.end->setTime(now.time());
  }
  ui_->clockDate->setDisplayFormat(ShortDateFormat());
  ui_->clockDate->setMinimumDate(QDate(kClockYearMin, 1, 1));
  ui_->clockDate->setMaximumDate(QDate(kClockYearMax, 12, 31));
  ui_->clockDate->setDate(now.date());
  ui_->clockTime->setTime(now.time());

  const auto rows = ScheduleRows();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // clicked is sent when the user clicks, not on setChecked, so FillScheduleRow has to set the
    // caption and the enabled state itself. The row number is captured by value because r is gone
    // when the click comes.
    connect(rows[r].box, &QCheckBox::clicked, this,
            [this, r] { OnSectionCheck(static_cast<int>(r)); });
  }
  connect(ui_->scheduleButton, &QPushButton::clicked, this, &CSetupPage::OnSetTimeSections);
  connect(ui_->daysButton, &QPushButton::clicked, this, &CSetupPage::OnSetDays);
  connect(ui_->brightnessButton, &QPushButton::clicked, this, &CSetupPage::OnSetBrightness);
  connect(ui_->outputButton, &QPushButton::clicked, this, &CSetupPage::OnSetOutputs);
  connect(ui_->clockReadButton, &QPushButton::clicked, this, &CSetupPage::OnReadClock);
  connect(ui_->clockSetButton, &QPushButton::clicked, this, &CSetupPage::OnSetClock);
}

void CSetupPage::OnInitDialog() {
  QStringList times;
  // Counts in whole tenths, so no rounding error builds up. FillFromBlock makes its text with the
  // same OutputTime, which is what lets it find the matching item.
  for (int tenths = kOutputTimeMin; tenths <= kOutputTimeMax; ++tenths) times << OutputTime(tenths);
  for (QComboBox* list : {ui_->redTimeList, ui_->greenTimeList, ui_->thirdTimeList}) {
    FillTextList(list, times, kOutputTimeInitial);
  }
  for (const ScheduleControls& row : ScheduleRows()) {
    FillNumberList(row.speed, kLimitSpeedMin, kLimitSpeedMax, -1);
  }
  FillNumberList(ui_->brightnessList, kBrightnessLevelMin, kBrightnessLevelMax, -1);
  QStringList modes;
  // The red mode's names fill both the red and the green list.
  for (const ValueName& mode : ValueNames(NamedField::RedMode)) {
    modes << QString::fromStdString(OutputModeText(mode.value, mode.name));
  }
  FillTextList(ui_->redModeList, modes, 0);
  FillTextList(ui_->greenModeList, modes, 0);
}

// The order is that of the block's sections and of the Schedule that is sent, both taken by the
// same index. Moving a row here would show and send it as another section. Callers must test start
// for null before they use the pickers; start and end are null together.
std::array<CSetupPage::ScheduleControls, WorkBlock::kSections> CSetupPage::ScheduleRows() const {
  return {{
      {ui_->item1Check, ui_->item1Start, ui_->item1End, ui_->item1Speed},
      {ui_->item2Check, ui_->item2Start, ui_->item2End, ui_->item2Speed},
      {ui_->item3Check, ui_->item3Start, ui_->item3End, ui_->item3Speed},
      {ui_->item4Check, ui_->item4Start, ui_->item4End, ui_->item4Speed},
      {ui_->otherCheck, nullptr, nullptr, ui_->otherSpeed},
  }};
}

// Monday is index 0 and Sunday 6. The same index goes to IsDayOn and into WeekDays, so this order
// decides which day a box stands for.
std::array<QCheckBox*, WorkBlock::kDays> CSetupPage::DayBoxes() const {
  return {ui_->mondayCheck, ui_->tuesdayCheck,  ui_->wednesdayCheck, ui_->thursdayCheck,
          ui_->fridayCheck, ui_->saturdayCheck, ui_->sundayCheck};
}

void CSetupPage::OnSectionCheck(int row) {
  // A copy: ScheduleRows() returns a temporary that is gone after this line.
  const ScheduleControls controls = ScheduleRows().at(static_cast<std::size_t>(row));
  const bool on = controls.box->isChecked();
  // Only the speed list follows the box; the row's pickers stay as they are.
  controls.speed->setEnabled(on);
  controls.box->setText(QString::fromLatin1(on ? kSectionOnText : kSectionOffText));
}

void CSetupPage::FillFromBlock() {
  const WorkBlock& block = Sheet()->GetWorkBlock();
  SelectMatchingText(ui_->redTimeList, OutputTime(block.redTime()), 0, kOutputTimeLast);
  SelectMatchingText(ui_->greenTimeList, OutputTime(block.greenTime()), 0, kOutputTimeLast);
  SelectMatchingText(ui_->thirdTimeList, OutputTime(block.thirdTime()), 0, kOutputTimeLast);

  const auto rows = ScheduleRows();
  for (int r = 0; r < WorkBlock::kSections; ++r) {
    // Sets the box, caption and speed of the row, and its pickers when it has them and the section
    // is on.
    FillScheduleRow(rows[static_cast<std::size_t>(r)], block.sections(r));
  }

  // The level is selected in fixed mode only; in auto mode the list keeps what it showed before.
  if (block.brightnessMode() == kFixedBrightness) {
    ui_->autoRadio->setChecked(false);
    ui_->fixedRadio->setChecked(true);
    SelectMatchingText(ui_->brightnessList, QString::number(block.brightnessLevel()), 0,
                       kBrightnessLast);
  } else if (block.brightnessMode() == kAutoBrightness) {
    ui_->autoRadio->setChecked(true);
    ui_->fixedRadio->setChecked(false);
  }

  const auto days = DayBoxes();
  for (int day = WorkBlock::kDays - 1; day >= 0; --day) {
    days[static_cast<std::size_t>(day)]->setChecked(block.IsDayOn(day));
  }

  SelectMatchingFirstChar(ui_->redModeList, QString::number(block.redMode()));
  SelectMatchingFirstChar(ui_->greenModeList, QString::number(block.greenMode()));
}

void CSetupPage::FillScheduleRow(const ScheduleControls& row, const TimeSection& section) {
  // A section that is off shows the speed 30 whatever the block holds, and its pickers keep their
  // earlier times.
  if (!section.IsOn()) {
    row.box->setChecked(false);
    row.box->setText(QString::fromLatin1(kSectionOffText));
    row.speed->setCurrentIndex(kLimitSpeedOffRow);
    row.speed->setEnabled(false);
    return;
  }
  row.box->setChecked(true);
  row.box->setText(QString::fromLatin1(kSectionOnText));
  row.speed->setEnabled(true);
  SelectMatchingText(row.speed, QString::number(section.limitSpeed()), 0, kLimitSpeedLast);
  // The speed is set before this return because it is all the "other" row has to show.
  if (row.start == nullptr) return;
  ShowPickerTime(row.start, PickerTimeOf(section.startHour(), section.startMinute()));
  ShowPickerTime(row.end, PickerTimeOf(section.endHour(), section.endMinute()));
}

void CSetupPage::OnSetTimeSections() {
  Schedule schedule{};
  const auto rows = ScheduleRows();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const ScheduleControls& controls = rows[r];
    ScheduleRow& row = schedule[r];
    row.on = controls.box->isChecked();
    // A row that is off goes out with the values Schedule starts with; the speed and times still
    // on screen are not read.
    if (!row.on) continue;
    row.limitSpeed = SelectedDecimalByte(controls.speed);
    // The "other" row sends its speed, while its start and end keep their initial values.
    if (controls.start == nullptr) continue;
    row.start = SectionTimeOf(PickerTimeOf(controls.start));
    row.end = SectionTimeOf(PickerTimeOf(controls.end));
  }
  Sheet()->SendSetting(ScheduleRequest(schedule));
}

void CSetupPage::OnSetDays() {
  WeekDays days{};
  const auto boxes = DayBoxes();
  // Copied index by index, which relies on DayBoxes having the day order that DaysRequest expects.
  for (std::size_t day = 0; day < boxes.size(); ++day) days[day] = boxes[day]->isChecked();
  Sheet()->SendSetting(DaysRequest(days));
}

void CSetupPage::OnSetBrightness() {
  // Only "Auto" counts: "Fixed" and neither button both send the list's level.
  Sheet()->SendSetting(
      BrightnessRequest(ui_->autoRadio->isChecked(), SelectedDecimalByte(ui_->brightnessList)));
}

void CSetupPage::OnSetOutputs() {
  MainOutput output;
  // The modes and times are parsed back from the list texts that OnInitDialog made, so a change to
  // those texts must keep them readable here.
  output.greenMode = OutputModeFromText(Text(ui_->greenModeList));
  output.greenTime = OutputTimeFromText(Text(ui_->greenTimeList));
  output.redMode = OutputModeFromText(Text(ui_->redModeList));
  output.redTime = OutputTimeFromText(Text(ui_->redTimeList));
  output.thirdTime = OutputTimeFromText(Text(ui_->thirdTimeList));
  Sheet()->SendSetting(OutputsRequest(output));
}

void CSetupPage::OnSetClock() {
  const QDate date = ui_->clockDate->date();
  const QTime time = ui_->clockTime->time();
  // Sends what the two pickers show, not the computer's current time; the values go in order from
  // year down to second.
  Sheet()->SendSetting(ClockSetRequest(
      {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()}));
}

void CSetupPage::OnReadClock() {
  SheetSender sender(*Sheet());
  const ClockReadOutcome outcome = ReadSignClock(sender);
  // Without a time from the sign the pickers stay as they are, and this page shows no message of
  // its own.
  if (!outcome.time) return;
  const ClockTime& time = *outcome.time;
  // Checked before any QDate or QTime is built, so that the user sees the numbers as sent: year
  // 2024, month 2, day 30 at 7:05:00 is shown as "2024-02-30 07:05:00".
  if (!IsCalendarTime(time)) {
    const QString sent = QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", time.year, time.month,
                                           time.day, time.hour, time.minute, time.second);
    Sheet()->ShowMessage(QString::fromLatin1(kInvalidClockText).arg(sent));
    return;
  }
  ui_->clockDate->setDate(QDate(time.year, time.month, time.day));
  ui_->clockTime->setTime(QTime(time.hour, time.minute, time.second));
}

}  // namespace kestro
