/*
 * Copies the data files of a sign into a local folder and, unless told to keep them, deletes each
 * one on the sign after its copy is final. Run holds the state of one download: Go opens the
 * folder, then Download reads the list and takes the files one after another. A step that returns
 * false has already set the run's end and queued its closing messages, so its caller only has to
 * return. The record is written between the last request and those messages.
 */
#include "sign/Download.h"

#include <algorithm>
#include <chrono>
#include <span>
#include <thread>

#include "link/ReplyFrame.h"
#include "sign/DownloadRecord.h"
#include "sign/DownloadTexts.h"
#include "sign/FileCommands.h"
#include "sign/FileList.h"

namespace kestro {

// All four ends come after the local copy got its real name; they differ only in what became of
// the sign's file.
bool IsCopied(FileEnd end) {
  return end == FileEnd::kDeleted || end == FileEnd::kKept || end == FileEnd::kDeleteFailed ||
         end == FileEnd::kDeleteRefused;
}

std::size_t DownloadOutcome::FilesCopied() const {
  return static_cast<std::size_t>(std::count_if(
      outcomes.begin(), outcomes.end(), [](const FileOutcome& o) { return IsCopied(o.end); }));
}

// An empty list with nothing skipped counts as complete, since all_of is true over no outcomes.
// Names in otherNames have no say here.
bool DownloadOutcome::Complete() const {
  if (end != DownloadEnd::kDone && end != DownloadEnd::kNoData) return false;
  if (!skipped.empty() || listCut) return false;
  return std::all_of(outcomes.begin(), outcomes.end(), [](const FileOutcome& o) {
    return o.end == FileEnd::kDeleted || o.end == FileEnd::kKept;
  });
}

// The suffix check drops a kLocalFailed whose temporary file could not be created: savedAs is
// still empty then.
bool LeftPartial(const FileOutcome& outcome) {
  return (outcome.end == FileEnd::kReadFailed || outcome.end == FileEnd::kLocalFailed ||
          outcome.end == FileEnd::kCancelled) &&
         outcome.savedAs.ends_with(".part");
}

std::vector<std::string> DownloadOutcome::PartialCopies() const {
  std::vector<std::string> names;
  for (const FileOutcome& o : outcomes) {
    if (LeftPartial(o)) names.push_back(o.savedAs);
  }
  return names;
}

int FilePercent(std::uint32_t written, std::uint32_t size) {
  if (size == 0) return 100;
  // The product is taken in 64 bits because written * 100 passes 32 bits from 42,949,673 bytes on.
  // The division rounds down: 1299 of 1300 bytes gives 99.
  return static_cast<int>((static_cast<std::uint64_t>(written) * 100) / size);
}

namespace {

using Caption = DownloadMessage::Caption;

// Serves one download only: out_ is filled step by step and never reset. The sender, observer and
// options must outlive it.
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
  // A message during the run, shown at once; the run goes on after it.
  void Say(std::string text, Caption caption) {
    observer_.OnMessage({std::move(text), caption, {}});
  }
  // A message that ends the run, shown once the record is written.
  void End(std::string text, Caption caption) {
    out_.closing.push_back({std::move(text), caption, {}});
  }
  void Download(DownloadFolder& folder);
  void SayClosing();
  bool ReadList();
  void AddListed(const SignListEntry& entry);
  bool CopyFile(const DownloadFile& file, DownloadFolder& folder);
  bool Copy(const DownloadFile& file, DownloadFolder& folder, FileOutcome& done);
  bool ReadStretches(const DownloadFile& file, PartFile& part, FileOutcome& done);
  void DeleteOnSign(const DownloadFile& file, FileOutcome& done);
  void ReadFailed(const DownloadFile& file, FileOutcome& done, LinkResult result,
                  std::uint32_t offsetAfter, std::uint32_t count, int stretches);
  void LocalFailed(const LocalFileError& error, FileOutcome& done);
  void EndCancelled();

  RequestSender& sender_;
  DownloadObserver& observer_;
  const DownloadOptions& options_;
  DownloadOutcome out_;
  // Shared by the list, read and delete requests. Each Send may overwrite it, so a status, size or
  // body has to be used before the next one.
  std::uint8_t reply_[kReplyBufferSize] = {};
};

// Steps 1 and 2. False when the run ends here (the outcome says why).
bool Run::ReadList() {
  LinkResult result = sender_.Send(ListSizeRequest(), reply_);
  if (result != kLinkOk || ReplyStatus(reply_) != 0) {
    out_.end = DownloadEnd::kListSizeFailed;
    out_.result = result;
    out_.status = result == kLinkOk ? ReplyStatus(reply_) : 0;
    End(kDownloadErrorText, Caption::kWarning);
    return false;
  }
  const Bytes listName = SignListName();
  std::uint32_t remaining = ListSizeFromReply(reply_);
  std::uint32_t offset = 0;
  // A list of size 0 skips the loop and ends below as kNoData.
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
      End(kDownloadErrorText, Caption::kWarning);
      return false;
    }
    if (ReplyStatus(reply_) != 0) {
      // Unlike a link failure, a refusal keeps the entries found so far and the run goes on with
      // them; listCut then makes Complete return false.
      out_.listCut = true;
      break;
    }
    for (const SignListEntry& entry :
         ListEntriesOfReply(std::span(reply_, count + kReplyHeaderSize))) {
      AddListed(entry);
    }
  }
  // The total is known only now, and CopyFile divides by it.
  for (DownloadFile& file : out_.files) file.count = out_.files.size();
  if (out_.files.empty()) {
    out_.end = DownloadEnd::kNoData;
    End(kNoDataText, Caption::kEcho);
    if (std::string notes = DownloadNotesText(out_); !notes.empty()) End(notes, Caption::kEcho);
    return false;
  }
  return true;
}

void Run::AddListed(const SignListEntry& entry) {
  switch (ClassifyListedName(entry.name)) {
    case ListedName::kDownload:
      out_.files.push_back({out_.files.size(), 0, entry.name, LocalNameOf(entry.name), entry.size});
      break;
    case ListedName::kNotPlain:
      out_.skipped.push_back(ShownNameOf(entry.name));
      out_.skippedNames.push_back(entry.name);
      break;
    case ListedName::kOther:
      out_.otherNames.push_back(entry.name);
      break;
  }
}

// Marks the failure on both the file and the run. The status comes from the shared buffer, so no
// request may be sent between the failed read and this call. If the second 512-byte stretch fails,
// offsetAfter is 1024, count is 512 and stretches is 1.
void Run::ReadFailed(const DownloadFile& file, FileOutcome& done, LinkResult result,
                     std::uint32_t offsetAfter, std::uint32_t count, int stretches) {
  done.end = FileEnd::kReadFailed;
  done.result = result;
  done.status = result == kLinkOk ? ReplyStatus(reply_) : 0;
  out_.end = DownloadEnd::kReadFailed;
  out_.result = result;
  out_.status = done.status;
  End(kFileReadErrorText, Caption::kWarning);
  End(ReadFailureText(offsetAfter, count, stretches, ShownNameOf(file.signName)), Caption::kEcho);
}

void Run::LocalFailed(const LocalFileError& error, FileOutcome& done) {
  done.end = FileEnd::kLocalFailed;
  out_.end = DownloadEnd::kLocalFailed;
  out_.localError = error;
  End(LocalFailureText(error), Caption::kWarning);
}

// FilesCopied goes by each outcome's end, and a fresh outcome starts as kDeleted. A file stopped
// part way must be marked kCancelled before this call, or it would count as copied.
void Run::EndCancelled() {
  out_.end = DownloadEnd::kCancelled;
  End(CancelledText(out_.FilesCopied(), out_.files.size()), Caption::kEcho);
}

// The stretches of one file into its temporary copy. False when the run ends with it.
bool Run::ReadStretches(const DownloadFile& file, PartFile& part, FileOutcome& done) {
  std::uint32_t offset = 0;
  int stretches = 0;
  // A file of 1300 bytes takes reads of 512, 512 and 276 bytes at offsets 0, 512 and 1024, and
  // reports 39, 78 and 100 percent.
  while (offset < file.size) {
    if (stretches > 0 && Cancelled()) {
      done.end = FileEnd::kCancelled;
      EndCancelled();
      return false;
    }
    const std::uint32_t count = FileStretchCount(file.size - offset);
    const LinkResult result = sender_.Send(
        FileReadRequest(file.signName, offset, static_cast<std::uint16_t>(count)), reply_);
    // A refused stretch is a failed one: its body is no part of the file.
    if (result != kLinkOk || ReplyStatus(reply_) != 0) {
      ReadFailed(file, done, result, offset + count, count, stretches);
      return false;
    }
    LocalFileError error;
    if (!part.Write(reply_ + kReplyHeaderSize, count, error)) {
      LocalFailed(error, done);
      return false;
    }
    ++stretches;
    offset += count;
    done.bytesWritten = offset;
    out_.bytesWritten += count;
    observer_.OnStretchWritten(file, offset, FilePercent(offset, file.size));
  }
  if (file.size == 0) observer_.OnStretchWritten(file, 0, FilePercent(0, 0));
  return true;
}

// The copy of one file, complete and on the disk under its own name. False when the run ends.
bool Run::Copy(const DownloadFile& file, DownloadFolder& folder, FileOutcome& done) {
  LocalFileError error;
  std::optional<PartFile> part = folder.CreatePart(file.localName, error);
  if (!part) {
    LocalFailed(error, done);
    return false;
  }
  // Set before the first read, so an outcome that stops part way names the file left behind.
  done.savedAs = part->TempName();
  if (!ReadStretches(file, *part, done)) return false;
  Pause();
  done.sha256 = part->Sha256Hex();
  // Only a name returned by Finish means the copy is flushed and renamed. Returning false without
  // one keeps CopyFile from deleting the file on the sign.
  const std::optional<std::string> savedAs = part->Finish(error);
  if (!savedAs) {
    LocalFailed(error, done);
    return false;
  }
  done.savedAs = *savedAs;
  return true;
}

// A delete that fails or is refused does not end the run: the copy is already final, so the
// outcome is noted and the next file follows.
void Run::DeleteOnSign(const DownloadFile& file, FileOutcome& done) {
  if (options_.keepOnSign) {
    done.end = FileEnd::kKept;
    return;
  }
  const LinkResult result = sender_.Send(FileDeleteRequest(file.signName), reply_);
  if (result != kLinkOk) {
    done.end = FileEnd::kDeleteFailed;
    done.result = result;
    Say(kDeleteErrorText + ShownNameOf(file.signName), Caption::kWarning);
  } else if (ReplyStatus(reply_) != 0) {
    done.end = FileEnd::kDeleteRefused;
    done.status = ReplyStatus(reply_);
  } else {
    done.end = FileEnd::kDeleted;
  }
}

// Step 3 for one file. False when the run ends with it.
bool Run::CopyFile(const DownloadFile& file, DownloadFolder& folder) {
  out_.outcomes.emplace_back();
  // The reference stays good because no other outcome is added, which could move the vector's
  // contents, until this file is finished.
  FileOutcome& done = out_.outcomes.back();
  observer_.OnFileStarted(file);
  const bool copied = Copy(file, folder, done);
  if (copied) DeleteOnSign(file, done);
  observer_.OnFileDone(file, done);
  if (!copied) return false;
  // With three files this gives 0, 33 and 66, because index counts from 0; the 100 comes from
  // Download.
  observer_.OnTotalProgress(static_cast<int>((file.index * 100) / file.count));
  Pause();
  return true;
}

void Run::Download(DownloadFolder& folder) {
  if (Cancelled()) {
    EndCancelled();
    return;
  }
  if (options_.record) out_.identity = ReadSignIdentity(sender_);
  if (!ReadList()) return;
  observer_.OnListed(out_.files, out_.skipped);
  observer_.OnTotalProgress(0);
  for (const DownloadFile& file : out_.files) {
    if (file.index > 0 && Cancelled()) {
      EndCancelled();
      return;
    }
    if (!CopyFile(file, folder)) return;
  }
  out_.end = DownloadEnd::kDone;
  const std::string notes = DownloadNotesText(out_);
  // The tool has always judged the run by the last delete alone.
  const FileEnd last = out_.outcomes.back().end;
  // If the last file was deleted, the success text is shown even when an earlier delete was
  // refused; Complete looks at every file instead. An empty list never gets here, so back() has an
  // outcome.
  if (last == FileEnd::kDeleted || last == FileEnd::kKept) {
    observer_.OnTotalProgress(100);
    Pause();
    End(notes.empty() ? std::string(kDownloadOkText) : kDownloadOkText + ("\n\n" + notes),
        Caption::kEcho);
  } else if (!notes.empty()) {
    End(notes, Caption::kEcho);
  }
}

// The messages that ended the run; the last one names the partial copy and the record.
void Run::SayClosing() {
  const std::string detail = ClosingDetail(out_);
  // closing is empty when the last delete did not succeed and there were no notes; the detail then
  // gets a message of its own.
  if (out_.closing.empty() && !detail.empty()) out_.closing.push_back({"", Caption::kEcho, {}});
  if (!out_.closing.empty()) out_.closing.back().detail = detail;
  for (const DownloadMessage& message : out_.closing) observer_.OnMessage(message);
}

// The folder is opened before any request, so a failure there leaves the sign untouched. It is
// shown with Say because the early return skips SayClosing.
DownloadOutcome Run::Go() {
  out_.started = std::chrono::system_clock::now();
  LocalFileError error;
  std::optional<DownloadFolder> folder = DownloadFolder::Open(options_.folder, error);
  if (!folder) {
    out_.end = DownloadEnd::kFolderFailed;
    out_.localError = error;
    Say(LocalFailureText(error), Caption::kWarning);
    return out_;
  }
  Download(*folder);
  // Taken before WriteRecord, which is handed the outcome with this time already in it.
  out_.ended = std::chrono::system_clock::now();
  if (options_.record) out_.record = WriteRecord(*folder, out_, options_);
  SayClosing();
  return out_;
}

}  // namespace

DownloadOutcome RunDownload(RequestSender& sender, DownloadObserver& observer,
                            const DownloadOptions& options) {
  return Run(sender, observer, options).Go();
}

}  // namespace kestro
