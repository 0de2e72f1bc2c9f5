/*
 * Wraps one download for its callers and turns the result into a summary for scripts. A caller
 * prepares the folder with MakeDownloadFolder and the link's name with DownloadRecordLink, puts
 * both in a job and calls DownloadInto. That runs the download through a Collecting observer,
 * which passes the calls on and keeps the messages, and returns outcome, messages and time in one
 * DownloadRun. DownloadJson and BytesPerSecond then only read that run.
 */
#include "sign/DownloadRun.h"

#include <chrono>

#include "link/LinkFailureJson.h"
#include "sign/DownloadRecord.h"
#include "sign/DownloadTexts.h"

namespace kestro {
namespace {

using Clock = std::chrono::steady_clock;

// Hands everything on, keeping the messages.
class Collecting : public DownloadObserver {
 public:
  // Holds references, so the caller's observer and the message list must both outlive this object.
  Collecting(DownloadObserver& inner, std::vector<DownloadMessage>& messages)
      : inner_(inner), messages_(messages) {}
  void OnListed(const std::vector<DownloadFile>& files,
                const std::vector<std::string>& skipped) override {
    inner_.OnListed(files, skipped);
  }
  void OnFileStarted(const DownloadFile& file) override { inner_.OnFileStarted(file); }
  void OnStretchWritten(const DownloadFile& file, std::uint32_t written, int percent) override {
    inner_.OnStretchWritten(file, written, percent);
  }
  void OnFileDone(const DownloadFile& file, const FileOutcome& outcome) override {
    inner_.OnFileDone(file, outcome);
  }
  void OnTotalProgress(int percent) override { inner_.OnTotalProgress(percent); }
  void OnMessage(const DownloadMessage& message) override {
    // Messages are kept in the order they arrive, which is the order DownloadJson lists them in.
    messages_.push_back(message);
    inner_.OnMessage(message);
  }

 private:
  DownloadObserver& inner_;
  std::vector<DownloadMessage>& messages_;
};

}  // namespace

RecordLink DownloadRecordLink(const LinkDescription& link, const std::string& hostName) {
  RecordLink record = RecordLinkOf(link);
  // Serial and Bluetooth links ignore hostName, and an empty one leaves the numeric address from
  // RecordLinkOf.
  if (link.kind == LinkKind::Tcp && !hostName.empty()) {
    record.address = hostName + ":" + std::to_string(link.port);
  }
  return record;
}

bool MakeDownloadFolder(const std::filesystem::path& folder, std::string& reason) {
  std::error_code ec;
  // The return value is ignored because it is false for a folder that already exists; the error
  // code and the is_directory check decide instead.
  std::filesystem::create_directories(folder, ec);
  if (!ec && std::filesystem::is_directory(folder, ec)) return true;
  // When something other than a folder has the name and the system reports no error, ec is empty
  // and the fixed text stands in for its message.
  reason = ec ? ec.message() : std::string("Not a directory");
  return false;
}

DownloadRun DownloadInto(RequestSender& sender, const DownloadJob& job,
                         DownloadObserver& observer) {
  DownloadRun run;
  run.folder = job.folder;
  // collecting writes straight into run.messages, so run must be declared before it and stay in
  // place until RunDownload returns.
  Collecting collecting(observer, run.messages);
  DownloadOptions options;
  options.folder = job.folder;
  options.keepOnSign = job.keepOnSign;
  options.program = "kestro";
  options.link = job.link;
  options.cancelled = job.cancelled;
  // The steady clock does not jump when the computer's time is set during a download, so the
  // seconds cannot come out negative.
  const Clock::time_point start = Clock::now();
  run.outcome = RunDownload(sender, collecting, options);
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return run;
}

std::uint64_t BytesPerSecond(const DownloadRun& run) {
  // Without this check a run of no time would divide by zero, and converting an infinite double to
  // an integer is undefined. The result drops the fraction: 1000 bytes in 3 seconds give 333.
  if (run.seconds <= 0) return 0;
  return static_cast<std::uint64_t>(static_cast<double>(run.outcome.bytesWritten) / run.seconds);
}

// These texts are the "outcome" values in DownloadJson, so changing one changes what scripts read.
const char* FileEndName(FileEnd end) {
  switch (end) {
    case FileEnd::kDeleted:
      return "copied";
    case FileEnd::kKept:
      return "copied, kept on the sign";
    case FileEnd::kDeleteFailed:
      return "copied, delete failed";
    case FileEnd::kDeleteRefused:
      return "copied, delete refused";
    case FileEnd::kReadFailed:
      return "read failed";
    case FileEnd::kLocalFailed:
      return "not written";
    case FileEnd::kCancelled:
      return "cancelled";
  }
  // The switch has no default, so a compiler that checks switches over enums can point out an
  // enumerator without a case. The empty text is for a value outside the enum.
  return "";
}

const char* DownloadEndName(DownloadEnd end) {
  switch (end) {
    case DownloadEnd::kDone:
      return "done";
    case DownloadEnd::kFolderFailed:
      return "folder failed";
    case DownloadEnd::kListSizeFailed:
      return "list size failed";
    case DownloadEnd::kNoData:
      return "no data";
    case DownloadEnd::kListReadFailed:
      return "list read failed";
    case DownloadEnd::kReadFailed:
      return "read failed";
    case DownloadEnd::kLocalFailed:
      return "local write failed";
    case DownloadEnd::kCancelled:
      return "cancelled";
  }
  return "";
}

nlohmann::ordered_json DownloadJson(const DownloadRun& run) {
  const DownloadOutcome& o = run.outcome;
  nlohmann::ordered_json files = nlohmann::ordered_json::array();
  for (std::size_t i = 0; i < o.files.size(); ++i) {
    nlohmann::ordered_json file{{"name", o.files[i].localName}, {"size", o.files[i].size}};
    // outcomes can be shorter than files when a run ends early. With 5 files and 2 outcomes, the
    // files at index 2 to 4 are "not started" and have no savedAs or bytes.
    if (i < o.outcomes.size()) {
      const FileOutcome& done = o.outcomes[i];
      file["outcome"] = FileEndName(done.end);
      file["savedAs"] = done.savedAs;
      file["bytes"] = done.bytesWritten;
    } else {
      file["outcome"] = "not started";
    }
    files.push_back(file);
  }
  nlohmann::ordered_json messages = nlohmann::ordered_json::array();
  for (const DownloadMessage& m : run.messages) {
    messages.push_back({{"caption", CaptionOf(m)}, {"text", m.text}});
  }
  nlohmann::ordered_json json{
      {"complete", o.Complete()},
      {"end", DownloadEndName(o.end)},
      {"filesCopied", o.FilesCopied()},
      {"files", files},
      {"bytes", o.bytesWritten},
      {"seconds", run.seconds},
      {"bytesPerSecond", BytesPerSecond(run)},
      {"skipped", o.skipped},
      {"messages", messages},
  };
  // error, recordError and localError appear only when there is something to tell, while
  // partialCopies and record are there in each summary, empty or null if need be.
  if (o.result != kLinkOk) {
    json["error"] = LinkFailureJson(o.result);
  }
  nlohmann::ordered_json partial = nlohmann::ordered_json::array();
  // The outcome holds names within the folder; joining them to run.folder gives scripts a path
  // they can open.
  for (const std::string& part : o.PartialCopies()) partial.push_back((run.folder / part).string());
  json["partialCopies"] = partial;
  json["record"] = nullptr;
  // The paths are given only for a record that was written; otherwise record stays null and
  // recordError tells why, if an error was kept.
  if (o.record && o.record->Written()) {
    json["record"] = {{"sha256", (run.folder / o.record->sha256Name).string()},
                      {"json", (run.folder / o.record->jsonName).string()}};
  } else if (o.record && o.record->error) {
    json["recordError"] = {{"path", o.record->error->path}, {"reason", o.record->error->reason}};
  }
  if (o.localError) {
    json["localError"] = {{"path", o.localError->path}, {"reason", o.localError->reason}};
  }
  return json;
}

}  // namespace kestro
