/*
 * Carries the pages' requests to the sign and keeps the configuration blocks read from it.
 * SendSetting goes through SendRequest, which runs the link's Transact on a worker thread while a
 * local event loop keeps the window painting; busy_ turns away a second request started from that
 * loop. SetConfigBlock stores a block by its type and then shows and refills the pages that depend
 * on it. Failures end in ShowLinkError, which adds the cause and, where it helps, advice.
 */
#include "shell/CMainSheet.h"

#include <array>

#include "config/BlockBytes.h"
#include "link/ReplyFrame.h"
#include "shell/BusyRequest.h"
#include "shell/MessageService.h"
#include "shell/SheetPage.h"
#include "shell/ShellStrings.h"

namespace kestro {

CMainSheet::CMainSheet(MessageService& messages, QString title, QWidget* parent)
    : QTabWidget(parent), messages_(messages), title_(std::move(title)) {}

CMainSheet::~CMainSheet() = default;

void CMainSheet::AddPage(SheetPage* page) {
  page->sheet_ = this;
  pages_.push_back(page);
  addTab(page, page->Caption());
}

SheetPage* CMainSheet::GetActivePage() const {
  return qobject_cast<SheetPage*>(currentWidget());
}

void CMainSheet::SetActivePage(SheetPage* page) {
  // The controls must exist before the page is shown, and RefreshPage relies on this too, as it
  // fills them right afterwards.
  page->EnsureCreated();
  setCurrentWidget(page);
}

SheetPage* CMainSheet::FindPage(const char* runtimeClassName) const {
  for (SheetPage* page : pages_) {
    if (page->RuntimeClassName() == QLatin1String(runtimeClassName)) return page;
  }
  return nullptr;
}

void CMainSheet::RefreshPage(SheetPage* page) {
  // FindPage gives nullptr for a page that was never added; the block is still stored, there is
  // just nothing to refresh.
  if (page == nullptr) return;
  SetActivePage(page);
  page->FillFromBlock();
}

void CMainSheet::SetConfigBlock(const std::uint8_t* data, std::int32_t length, std::int32_t type) {
  if (data == nullptr) return;
  SheetPage* setupPage = FindPage("CSetupPage");
  SheetPage* radarPage = FindPage("CRadarPage");
  SheetPage* advancedPage = FindPage("CAdvancedPage");
  switch (type) {
    case FactoryBlock::kType:
      factoryBlock_ = BlockFromBytes<FactoryBlock>(data, length);
      break;
    case WorkBlock::kType:
      workBlock_ = BlockFromBytes<WorkBlock>(data, length);
      RefreshPage(setupPage);
      RefreshPage(advancedPage);
      break;
    case RadarBlock::kType:
      radarBlock_ = BlockFromBytes<RadarBlock>(data, length);
      RefreshPage(radarPage);
      break;
    default:
      return;
  }
  // Unknown types return before this point, so they never set a bit. With types 1, 2 and 3 the
  // complete mask is 2 + 4 + 8 = 14. The bit is set after the refreshes, so a page being filled
  // does not yet see a first block counted.
  blocksOfThisLink_ |= 1u << type;
}

void CMainSheet::ShowLinkError(LinkResult code, std::optional<std::uint8_t> status) {
  ShowMessage(QString::fromStdString(LinkErrorText(code)), LinkFailureDetail(code, status));
}

QString CMainSheet::LinkFailureDetail(LinkResult code, std::optional<std::uint8_t> status) const {
  QString detail = QString::fromStdString(LinkFailureMeaning(code, status));
  detail[0] = detail[0].toUpper();
  detail += QLatin1Char('.');
  if (link_ == nullptr || !link_->IsOpen()) {
    detail += QLatin1Char('\n') + QString::fromUtf8(kNotConnectedText);
  } else if (code == kLinkNoReply && !answeredOnThisLink_ && !silentAdvice_.empty()) {
    detail += QLatin1Char('\n') + QString::fromStdString(silentAdvice_) + QLatin1Char('.');
  }
  return detail;
}

void CMainSheet::ShowMessage(const QString& text, const QString& detail) {
  messages_.ShowMessage(this, text, title_, detail);
}

bool CMainSheet::RequireLink() {
  if (link_) return true;
  ShowMessage(QString::fromUtf8(kNoLinkText));
  return false;
}

std::optional<LinkResult> CMainSheet::SendRequest(std::span<const std::uint8_t> payload,
                                                  std::int32_t n, std::uint8_t* reply) {
  // A request refused because another is running gives no message; only a missing link is reported
  // to the user.
  if (busy_ || !RequireLink()) return std::nullopt;
  busy_ = true;
  // The worker uses this bare pointer, so the link must not be destroyed or replaced until
  // RunWhileBusy returns.
  CMyConnect* link = link_.get();
  const LinkResult result = RunWhileBusy([&] {
    return link->Transact(payload.data(), static_cast<std::int32_t>(payload.size()), reply, n);
  });
  busy_ = false;
  // Once true this stays true until InstallLink. A refusal by status byte counts as an answer too,
  // since the transfer itself gave kLinkOk.
  answeredOnThisLink_ |= result == kLinkOk;
  return result;
}

std::optional<LinkResult> CMainSheet::SendRequest(const SignRequest& request, std::uint8_t* reply) {
  return SendRequest(std::span<const std::uint8_t>(request.payload), request.replyLength, reply);
}

bool CMainSheet::SendSetting(const SignRequest& request, std::uint8_t* reply) {
  // Receives the reply when the caller wants none, because the status byte must be read from
  // somewhere; request.replyLength must then fit in kReplyBufferSize.
  std::array<std::uint8_t, kReplyBufferSize> own{};
  const std::optional<LinkResult> result =
      SendRequest(request, reply != nullptr ? reply : own.data());
  // Nothing was sent: either RequireLink has already told the user, or another request is still
  // running.
  if (!result) return false;
  if (*result != kLinkOk) {
    ShowLinkError(*result);
    return false;
  }
  // The sign answered, but a nonzero status says it did not carry the setting out.
  const std::uint8_t status = ReplyStatus(reply != nullptr ? reply : own.data());
  if (status != 0) {
    ShowLinkError(kLinkNotAccepted, status);
    return false;
  }
  return true;
}

}  // namespace kestro
