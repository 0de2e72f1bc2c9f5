#pragma once
// The data download: every data file of the sign (name ending in "CSV") copied into a local
// folder and deleted on the sign once its copy is safely on the disk.
//
// Steps, in order:
//   0. identity    "RF" and "RBT", once each: which sign, and how its clock stands; a sign that
//                  does not answer them is downloaded all the same.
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
//
// However it ends (once the folder is open), the run leaves its record in the folder
// (sign/DownloadRecord.h): the checksums of the files it copied and what it saw. The messages
// that end the run come after the record is written, the last one naming it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/Bytes.h"
#include "sign/DownloadFolder.h"
#include "sign/SignIdentity.h"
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
  std::string sha256;           // of the bytes as written, once the copy is complete
  LinkResult result = kLinkOk;  // the link failure of a read or delete
  std::uint8_t status = 0;      // the nonzero status of a refused read or delete
};

bool IsCopied(FileEnd end);
// The copy stopped part way: what arrived stays under its temporary name.
bool LeftPartial(const FileOutcome& outcome);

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

struct DownloadMessage {
  enum class Caption { kEcho, kWarning };
  std::string text;
  Caption caption = Caption::kEcho;
  std::string detail;  // said under the text: a partial copy left behind, the record
};

// The record's two files as they stand in the folder, or why they could not be written.
struct RecordFiles {
  std::string sha256Name;  // "kestro-download-20261217T091500Z.sha256"
  std::string jsonName;    // "kestro-download-20261217T091500Z.json"
  std::optional<LocalFileError> error;
  bool Written() const { return !error && !jsonName.empty(); }
};

struct DownloadOutcome {
  DownloadEnd end = DownloadEnd::kDone;
  LinkResult result = kLinkOk;  // the link failure that ended the run, when one did
  std::uint8_t status = 0;      // the refusal that ended it, when one did
  std::optional<LocalFileError> localError;
  bool listCut = false;               // a list read was refused: the entries before it were used
  std::vector<std::string> skipped;   // data files whose names cannot be local file names
  std::vector<Bytes> skippedNames;    // the same, as the sign listed them
  std::vector<Bytes> otherNames;      // listed names that are no data files (not "...CSV")
  std::vector<DownloadFile> files;    // the download, in list order
  std::vector<FileOutcome> outcomes;  // one per file started, in order
  std::uint64_t bytesWritten = 0;
  SignIdentity identity;                 // what "RF" and "RBT" brought
  SystemTime started{};                  // when the run began
  SystemTime ended{};                    // when its last request was answered
  std::vector<DownloadMessage> closing;  // the messages that ended the run, as said
  std::optional<RecordFiles> record;     // none when no record was written (see options)

  std::size_t FilesCopied() const;
  // The temporary names of the partial copies left behind (at most one: the run ends there).
  std::vector<std::string> PartialCopies() const;
  // Copied, and deleted or kept on request, every one of them; nothing skipped.
  bool Complete() const;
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

// Who ran the download and over which link, for the record.
struct RecordLink {
  std::string kind;     // "tcp", "serial", "bluetooth"
  std::string address;  // "192.168.2.1:8000", "/dev/ttyUSB0", "00:12:6F:0A:BC:DE"
};

struct DownloadOptions {
  std::filesystem::path folder;
  bool keepOnSign = false;
  std::string program = "kestro";  // the record names it with the version
  RecordLink link;
  // false: no "RF" and "RBT" and no record, the download alone (to measure what they cost).
  bool record = true;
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
