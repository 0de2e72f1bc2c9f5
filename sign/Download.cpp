#include "sign/Download.h"

#include <algorithm>
#include <chrono>
#include <span>
#include <thread>

#include "link/ReplyFrame.h"
#include "sign/DownloadTexts.h"
#include "sign/FileCommands.h"
#include "sign/FileList.h"

namespace kestro {

bool IsCopied(FileEnd end) {
  return end == FileEnd::kDeleted || end == FileEnd::kKept || end == FileEnd::kDeleteFailed ||
         end == FileEnd::kDeleteRefused;
}

std::size_t DownloadOutcome::FilesCopied() const {
  return static_cast<std::size_t>(std::count_if(
      outcomes.begin(), outcomes.end(), [](const FileOutcome& o) { return IsCopied(o.end); }));
}

bool DownloadOutcome::Complete() const {
  if (end != DownloadEnd::kDone && end != DownloadEnd::kNoData) return false;
  if (!skipped.empty() || listCut) return false;
  return std::all_of(outcomes.begin(), outcomes.end(), [](const FileOutcome& o) {
    return o.end == FileEnd::kDeleted || o.end == FileEnd::kKept;
  });
}

int FilePercent(std::uint32_t written, std::uint32_t size) {
  if (size == 0) return 100;
  return static_cast<int>((static_cast<std::uint64_t>(written) * 100) / size);
}

namespace {

using Caption = DownloadMessage::Caption;

class Run {
 public:
  Run(RequestSender& sender, DownloadObserver& observer, const DownloadOptions& options)
      : sender_(sender), observer_(observer), options_(options) {}

  DownloadOutcome Go();

 private:
  bool Cancelled() const { return options_.cancelled && options_.cancelled(); }
  void Pause() const {
    if (options_.pause) {
      options_.pause();
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(kProgressPauseMs));
    }
  }
  void Say(std::string text, Caption caption) { observer_.OnMessage({std::move(text), caption}); }
  bool ReadList();
  bool CopyFile(const DownloadFile& file, DownloadFolder& folder);
  void LocalFailed(const LocalFileError& error, FileOutcome& done);
  void EndCancelled();

  RequestSender& sender_;
  DownloadObserver& observer_;
  const DownloadOptions& options_;
  DownloadOutcome out_;
  std::uint8_t reply_[kReplyBufferSize] = {};
};

// Steps 1 and 2. False when the run ends here (the outcome says why).
bool Run::ReadList() {
  LinkResult result = sender_.Send(ListSizeRequest(), reply_);
  if (result != kLinkOk || ReplyStatus(reply_) != 0) {
    out_.end = DownloadEnd::kListSizeFailed;
    out_.result = result;
    out_.status = result == kLinkOk ? ReplyStatus(reply_) : 0;
    Say(kDownloadErrorText, Caption::kWaring);
    return false;
  }
  const Bytes listName = SignListName();
  std::uint32_t remaining = ListSizeFromReply(reply_);
  std::uint32_t offset = 0;
  while (remaining > 0) {
    if (Cancelled()) {
      EndCancelled();
      return false;
    }
    const std::uint32_t count = ListStretchCount(remaining);
    result =
        sender_.Send(FileReadRequest(listName, offset, static_cast<std::uint16_t>(count)), reply_);
    offset += count;
    remaining -= count;
    if (result != kLinkOk) {
      out_.end = DownloadEnd::kListReadFailed;
      out_.result = result;
      Say(kDownloadErrorText, Caption::kWaring);
      return false;
    }
    if (ReplyStatus(reply_) != 0) {
      out_.listCut = true;
      break;
    }
    for (SignListEntry& entry : ListEntriesOfReply(std::span(reply_, count + kReplyHeaderSize))) {
      switch (ClassifyListedName(entry.name)) {
        case ListedName::kDownload:
          out_.files.push_back(
              {out_.files.size(), 0, entry.name, LocalNameOf(entry.name), entry.size});
          break;
        case ListedName::kNotPlain:
          out_.skipped.push_back(ShownNameOf(entry.name));
          break;
        case ListedName::kOther:
          break;
      }
    }
  }
  for (DownloadFile& file : out_.files) file.count = out_.files.size();
  if (out_.files.empty()) {
    out_.end = DownloadEnd::kNoData;
    Say(kNoDataText, Caption::kEcho);
    return false;
  }
  return true;
}

void Run::LocalFailed(const LocalFileError& error, FileOutcome& done) {
  done.end = FileEnd::kLocalFailed;
  out_.end = DownloadEnd::kLocalFailed;
  out_.localError = error;
  Say(LocalFailureText(error), Caption::kWaring);
}

void Run::EndCancelled() {
  out_.end = DownloadEnd::kCancelled;
  Say(CancelledText(out_.FilesCopied(), out_.files.size()), Caption::kEcho);
}

// Step 3 for one file. False when the run ends with it.
bool Run::CopyFile(const DownloadFile& file, DownloadFolder& folder) {
  out_.outcomes.emplace_back();
  FileOutcome& done = out_.outcomes.back();
  observer_.OnFileStarted(file);
  LocalFileError error;
  std::optional<PartFile> part = folder.CreatePart(file.localName, error);
  if (!part) {
    LocalFailed(error, done);
    observer_.OnFileDone(file, done);
    return false;
  }
  done.savedAs = part->TempName();

  std::uint32_t offset = 0;
  std::uint32_t remaining = file.size;
  int stretches = 0;
  while (remaining > 0) {
    if (stretches > 0 && Cancelled()) {
      done.end = FileEnd::kCancelled;
      observer_.OnFileDone(file, done);
      EndCancelled();
      return false;
    }
    const std::uint32_t count = FileStretchCount(remaining);
    const LinkResult result = sender_.Send(
        FileReadRequest(file.signName, offset, static_cast<std::uint16_t>(count)), reply_);
    offset += count;
    remaining -= count;
    // A refused stretch is a failed one: its body is no part of the file.
    if (result != kLinkOk || ReplyStatus(reply_) != 0) {
      done.end = FileEnd::kReadFailed;
      done.result = result;
      done.status = result == kLinkOk ? ReplyStatus(reply_) : 0;
      out_.end = DownloadEnd::kReadFailed;
      out_.result = result;
      out_.status = done.status;
      observer_.OnFileDone(file, done);
      Say(kFileReadErrorText, Caption::kWaring);
      Say(ReadFailureText(offset, count, stretches, ShownNameOf(file.signName)), Caption::kEcho);
      return false;
    }
    if (!part->Write(reply_ + kReplyHeaderSize, count, error)) {
      LocalFailed(error, done);
      observer_.OnFileDone(file, done);
      return false;
    }
    ++stretches;
    done.bytesWritten = offset;
    out_.bytesWritten += count;
    observer_.OnStretchWritten(file, offset, FilePercent(offset, file.size));
  }
  if (file.size == 0) observer_.OnStretchWritten(file, 0, FilePercent(0, 0));
  Pause();

  const std::optional<std::string> savedAs = part->Finish(error);
  if (!savedAs) {
    LocalFailed(error, done);
    observer_.OnFileDone(file, done);
    return false;
  }
  done.savedAs = *savedAs;
  if (options_.keepOnSign) {
    done.end = FileEnd::kKept;
  } else {
    const LinkResult result = sender_.Send(FileDeleteRequest(file.signName), reply_);
    if (result != kLinkOk) {
      done.end = FileEnd::kDeleteFailed;
      done.result = result;
      Say(kDeleteErrorText + ShownNameOf(file.signName), Caption::kWaring);
    } else if (ReplyStatus(reply_) != 0) {
      done.end = FileEnd::kDeleteRefused;
      done.status = ReplyStatus(reply_);
    } else {
      done.end = FileEnd::kDeleted;
    }
  }
  observer_.OnFileDone(file, done);
  observer_.OnTotalProgress(static_cast<int>((file.index * 100) / file.count));
  Pause();
  return true;
}

DownloadOutcome Run::Go() {
  LocalFileError error;
  std::optional<DownloadFolder> folder = DownloadFolder::Open(options_.folder, error);
  if (!folder) {
    out_.end = DownloadEnd::kFolderFailed;
    out_.localError = error;
    Say(LocalFailureText(error), Caption::kWaring);
    return out_;
  }
  if (Cancelled()) {
    EndCancelled();
    return out_;
  }
  if (!ReadList()) {
    if (out_.end == DownloadEnd::kNoData) {
      if (std::string notes = DownloadNotesText(out_); !notes.empty()) Say(notes, Caption::kEcho);
    }
    return out_;
  }
  observer_.OnListed(out_.files, out_.skipped);
  observer_.OnTotalProgress(0);
  for (const DownloadFile& file : out_.files) {
    if (file.index > 0 && Cancelled()) {
      EndCancelled();
      return out_;
    }
    if (!CopyFile(file, *folder)) return out_;
  }
  out_.end = DownloadEnd::kDone;
  const std::string notes = DownloadNotesText(out_);
  // The tool has always judged the run by the last delete alone.
  const FileEnd last = out_.outcomes.back().end;
  if (last == FileEnd::kDeleted || last == FileEnd::kKept) {
    observer_.OnTotalProgress(100);
    Pause();
    Say(notes.empty() ? std::string(kDownloadOkText) : kDownloadOkText + ("\n\n" + notes),
        Caption::kEcho);
  } else if (!notes.empty()) {
    Say(notes, Caption::kEcho);
  }
  return out_;
}

}  // namespace

DownloadOutcome RunDownload(RequestSender& sender, DownloadObserver& observer,
                            const DownloadOptions& options) {
  return Run(sender, observer, options).Go();
}

}  // namespace kestro
