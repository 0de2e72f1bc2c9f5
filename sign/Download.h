#pragma once
// The data download: every data file of the sign (name ending in "CSV") copied into a local
// folder and deleted on the sign once its copy is safely on the disk.
//
// Steps, in order:
//   1. list size   "FLA"; a failure or a nonzero status ends the run ("Data DownLoad Error!").
//   2. the list    read as the file "\DirList.Tmp" in stretches of 500 bytes (the last up to
//                  512); a failure ends the run, a nonzero status keeps the entries so far.
//   3. per file    read in 512-byte stretches into a temporary file, each stretch written as it
//                  arrives; then fsync, close, rename to its real name (the next free one when
//                  it is taken), fsync of the folder; only then "FD" deletes it on the sign.
// A read that fails or is refused keeps what was written under the temporary name, leaves the
// file on the sign and ends the run; so does a local file that cannot be written.
//
// Cancel is asked before every request of the list and every stretch: it ends the run between
// stretches, leaving the file being read on the sign and its partial copy under its temporary
// name. Everything is reported through DownloadObserver, on the thread that runs the download.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/Bytes.h"
#include "sign/DownloadFolder.h"
#include "sign/SignRequest.h"

namespace kestro {

struct DownloadFile {
  std::size_t index = 0;  // place in the download, from 0
  std::size_t count = 0;  // files in the download
  Bytes signName;         // as the sign listed it; sent back unchanged
  std::string localName;  // the same name as a UTF-8 file name
  std::uint32_t size = 0;
};

enum class FileEnd {
  kDeleted,        // copied, then deleted on the sign
  kKept,           // copied, kept on the sign on request
  kDeleteFailed,   // copied; the delete request failed on the link
  kDeleteRefused,  // copied; the sign answered the delete with a nonzero status
  kReadFailed,     // a stretch failed or was refused: the file stays on the sign
  kLocalFailed,    // the local copy could not be written: the file stays on the sign
  kCancelled,      // stopped between stretches: the file stays on the sign
};

struct FileOutcome {
  FileEnd end = FileEnd::kDeleted;
  std::string savedAs;  // the copy's local name (its temporary name when incomplete)
  std::uint32_t bytesWritten = 0;
  LinkResult result = kLinkOk;  // the link failure of a read or delete
  std::uint8_t status = 0;      // the nonzero status of a refused read or delete
};

bool IsCopied(FileEnd end);

enum class DownloadEnd {
  kDone,            // every file of the download copied (see each file for its delete)
  kFolderFailed,    // the folder cannot be opened: nothing was sent
  kListSizeFailed,  // "FLA" failed or was refused
  kNoData,          // no file to copy
  kListReadFailed,  // a read of the list failed: nothing copied
  kReadFailed,      // a data file's read failed
  kLocalFailed,     // a local file could not be created or written
  kCancelled,
};

struct DownloadOutcome {
  DownloadEnd end = DownloadEnd::kDone;
  LinkResult result = kLinkOk;  // the link failure that ended the run, when one did
  std::uint8_t status = 0;      // the refusal that ended it, when one did
  std::optional<LocalFileError> localError;
  bool listCut = false;               // a list read was refused: the entries before it were used
  std::vector<std::string> skipped;   // data files whose names cannot be local file names
  std::vector<DownloadFile> files;    // the download, in list order
  std::vector<FileOutcome> outcomes;  // one per file started, in order
  std::uint64_t bytesWritten = 0;

  std::size_t FilesCopied() const;
  // Copied, and deleted or kept on request, every one of them; nothing skipped.
  bool Complete() const;
};

struct DownloadMessage {
  enum class Caption { kEcho, kWaring };
  std::string text;
  Caption caption = Caption::kEcho;
};

class DownloadObserver {
 public:
  virtual ~DownloadObserver() = default;
  // The list is read: the files to copy and the data files skipped for their names.
  virtual void OnListed(const std::vector<DownloadFile>& /*files*/,
                        const std::vector<std::string>& /*skipped*/) {}
  virtual void OnFileStarted(const DownloadFile& /*file*/) {}
  // After each stretch written (written bytes of the file so far, and its share in percent);
  // for an empty file once, at 100.
  virtual void OnStretchWritten(const DownloadFile& /*file*/, std::uint32_t /*written*/,
                                int /*percent*/) {}
  virtual void OnFileDone(const DownloadFile& /*file*/, const FileOutcome& /*outcome*/) {}
  // The total bar: 0 before the first file, (i * 100) / n after file i, 100 at the end.
  virtual void OnTotalProgress(int /*percent*/) {}
  // A message to show; the run goes on once this returns.
  virtual void OnMessage(const DownloadMessage& /*message*/) {}
};

struct DownloadOptions {
  std::filesystem::path folder;
  bool keepOnSign = false;
  std::function<bool()> cancelled;  // none: never cancelled
  std::function<void()> pause;      // none: kProgressPause on this thread
};

// The pause after the per-file bar and after the total bar, so a window shows each step.
inline constexpr int kProgressPauseMs = 4;

// (written * 100) / size; 100 for an empty file.
int FilePercent(std::uint32_t written, std::uint32_t size);

DownloadOutcome RunDownload(RequestSender& sender, DownloadObserver& observer,
                            const DownloadOptions& options);

}  // namespace kestro
