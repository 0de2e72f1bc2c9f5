#pragma once
// The settings sheet: the four pages as tabs, and the one place they share. It holds the
// current link to the sign and the three configuration blocks last read, stores a newly read
// block and has the pages that show it refresh, and carries every page's request to the sign.

#include <QString>
#include <QTabWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "config/FactoryBlock.h"
#include "config/RadarBlock.h"
#include "config/WorkBlock.h"
#include "link/CMyConnect.h"
#include "link/LinkResult.h"
#include "sign/SignRequest.h"

namespace kestro {

class MessageService;
class SheetPage;

class CMainSheet : public QTabWidget {
  Q_OBJECT

 public:
  // title: the application's title, the caption of the sheet's message boxes.
  CMainSheet(MessageService& messages, QString title, QWidget* parent = nullptr);
  ~CMainSheet() override;

  // Pages, in tab order. The sheet does not build a page's controls before it is first shown.
  void AddPage(SheetPage* page);
  SheetPage* GetPage(int index) const { return pages_.at(index); }
  SheetPage* GetActivePage() const;
  // Makes page the shown tab, building its controls first if it has none yet.
  void SetActivePage(SheetPage* page);

  // Stores a block read from the sign and refreshes the pages that show it: type 1 the
  // FactoryBlock (no page); type 2 the WorkBlock, then the Base page and the Advanced page, each
  // made active before it is filled; type 3 the RadarBlock and the Radar page. Other types
  // store nothing. At most the block's size is taken from data.
  void SetConfigBlock(const std::uint8_t* data, std::int32_t length, std::int32_t type);

  // "Error 0X46" for 70, in a message box owned by the sheet with the application's title;
  // under it what the code means (with the sign's status value for a refusal), and that
  // nothing is connected when the link has no port or socket open.
  void ShowLinkError(LinkResult code, std::optional<std::uint8_t> status = std::nullopt);

  const FactoryBlock& GetFactoryBlock() const { return factoryBlock_; }
  // True once all three blocks were stored since the current link was installed.
  bool HasBlocksOfThisLink() const { return blocksOfThisLink_ == kAllBlocks; }
  const WorkBlock& GetWorkBlock() const { return workBlock_; }
  const RadarBlock& GetRadarBlock() const { return radarBlock_; }

  // The current link; nullptr when there is none.
  CMyConnect* CurrentLink() const { return link_.get(); }
  // The Communication page's Connection: destroy the old link (the port or socket it worked on
  // stays with its owner), later install the new one.
  void DestroyLink() { link_.reset(); }
  // silentAdvice: what to check when the sign on this link has answered nothing yet
  // (SilentSignAdvice), shown under "Error 0X42"; empty shows none.
  void InstallLink(std::unique_ptr<CMyConnect> link, std::string silentAdvice = {}) {
    link_ = std::move(link);
    silentAdvice_ = std::move(silentAdvice);
    answeredOnThisLink_ = false;
    blocksOfThisLink_ = 0;
  }
  // True when the sheet holds a link. Otherwise shows the message that says to connect first on
  // the "Communication" page and gives false; what a page was about to send stays unsent.
  bool RequireLink();

  // The one way a page sends a request. Without a link: sends nothing, says to connect first
  // (RequireLink), and gives none. Otherwise runs Transact
  // (payload, n, reply) on a worker thread while the window ignores input and keeps
  // repainting, and gives its LinkResult. A request asked for while one runs is not sent
  // either (none). reply must hold n bytes.
  std::optional<LinkResult> SendRequest(std::span<const std::uint8_t> payload, std::int32_t n,
                                        std::uint8_t* reply);
  std::optional<LinkResult> SendRequest(const SignRequest& request, std::uint8_t* reply);

  // A settings page's "Setting" (or "Test") button: send, and show a failure with
  // ShowLinkError. A reply whose status byte is not 0 is the sign's refusal, shown as
  // kLinkNotAccepted with that status. True when the sign accepted. reply, when given, must hold
  // request.replyLength bytes.
  bool SendSetting(const SignRequest& request, std::uint8_t* reply = nullptr);

  // True while a request runs.
  bool IsBusy() const { return busy_; }

  // A message box owned by the sheet, OK only, with the application's title as caption; detail
  // is the cause shown under the text.
  void ShowMessage(const QString& text, const QString& detail = QString());
  // What a failed request's message adds under its text: the code's meaning and, when the
  // current link has nothing open, that nothing is connected.
  QString LinkFailureDetail(LinkResult code,
                            std::optional<std::uint8_t> status = std::nullopt) const;
  MessageService& Messages() const { return messages_; }
  const QString& Title() const { return title_; }

 private:
  SheetPage* FindPage(const char* runtimeClassName) const;
  void RefreshPage(SheetPage* page);

  MessageService& messages_;
  const QString title_;
  std::vector<SheetPage*> pages_;
  FactoryBlock factoryBlock_;
  WorkBlock workBlock_;
  RadarBlock radarBlock_;
  std::unique_ptr<CMyConnect> link_;
  std::string silentAdvice_;
  bool answeredOnThisLink_ = false;  // once the sign answered, it is there: no advice
  // One bit per block type stored since InstallLink.
  static constexpr unsigned kAllBlocks =
      (1u << FactoryBlock::kType) | (1u << WorkBlock::kType) | (1u << RadarBlock::kType);
  unsigned blocksOfThisLink_ = 0;
  bool busy_ = false;
};

}  // namespace kestro
