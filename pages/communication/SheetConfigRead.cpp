/*
 * Reads the sign's configuration into the sheet and tells the outcome in one box.
 * ReadConfiguration sends through SheetSender and hands the blocks to SheetStore, which puts them
 * into the sheet.
 */
#include "pages/communication/SheetConfigRead.h"

#include "pages/communication/CommunicationTexts.h"
#include "pages/communication/FailureDetail.h"
#include "shell/CMainSheet.h"
#include "shell/MessageService.h"
#include "shell/SheetSender.h"
#include "sign/Captions.h"
#include "sign/ConfigRead.h"

namespace kestro {
namespace {

class SheetStore : public ConfigReadObserver {
 public:
  explicit SheetStore(CMainSheet& sheet) : sheet_(sheet) {}
  void OnConfigBlock(ConfigBlockType type, const std::uint8_t* data, std::int32_t length) override {
    // The sheet takes the block type last and as a plain number, hence the cast and the changed
    // order.
    sheet_.SetConfigBlock(data, length, static_cast<std::int32_t>(type));
  }

 private:
  CMainSheet& sheet_;
};

}  // namespace

void ReadConfigIntoSheet(CMainSheet& sheet, QWidget* owner) {
  // Asked for while a request runs (only automation can): refused quietly, nothing was sent
  // and nothing failed.
  if (sheet.IsBusy() || !sheet.RequireLink()) return;
  SheetSender sender(sheet);
  SheetStore store(sheet);
  // Blocks are stored while this runs, so after a failure the sheet keeps those that had already
  // arrived.
  const ConfigReadOutcome outcome = ReadConfiguration(sender, store);
  if (outcome.result == kLinkOk) {
    sheet.Messages().ShowMessage(owner, QString::fromLatin1(kReadConfigOkText),
                                 QString::fromLatin1(kEchoCaption));
  } else {
    sheet.Messages().ShowMessage(
        owner, QString::fromLatin1(kReadConfigErrorText), QString::fromLatin1(kWarningCaption),
        ReadConfigFailureDetail(outcome, sheet.LinkFailureDetail(outcome.result)));
  }
}

}  // namespace kestro
