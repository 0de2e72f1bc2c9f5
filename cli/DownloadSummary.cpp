#include "cli/DownloadSummary.h"

#include <cstdio>

#include "cli/Report.h"
#include "link/LinkResult.h"
#include "sign/DownloadTexts.h"

namespace kestro::cli {
namespace {

std::uint64_t BytesPerSecond(const DownloadRun& run) {
  if (run.seconds <= 0) return 0;
  return static_cast<std::uint64_t>(static_cast<double>(run.outcome.bytesWritten) / run.seconds);
}

}  // namespace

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

void PrintDownloadSummary(std::ostream& out, const DownloadRun& run) {
  const DownloadOutcome& o = run.outcome;
  char line[160];
  std::snprintf(line, sizeof line, "%zu of %zu files, %llu bytes in %.1f s (%llu bytes/s)",
                o.FilesCopied(), o.files.size(), static_cast<unsigned long long>(o.bytesWritten),
                run.seconds, static_cast<unsigned long long>(BytesPerSecond(run)));
  out << line << "\n";
  const std::filesystem::path folder = run.folder;
  for (const std::string& part : o.PartialCopies()) {
    out << "partial copy left: " << (folder / part).string()
        << " (the file is still on the sign)\n";
  }
  if (o.record && o.record->Written()) {
    out << "record: " << (folder / o.record->sha256Name).string() << " and " << o.record->jsonName
        << "\n";
  }
}

nlohmann::ordered_json DownloadJson(const DownloadRun& run) {
  const DownloadOutcome& o = run.outcome;
  nlohmann::ordered_json files = nlohmann::ordered_json::array();
  for (std::size_t i = 0; i < o.files.size(); ++i) {
    nlohmann::ordered_json file{{"name", o.files[i].localName}, {"size", o.files[i].size}};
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
  if (o.result != kLinkOk) {
    json["error"] = LinkFailureJson(o.result);
  }
  nlohmann::ordered_json partial = nlohmann::ordered_json::array();
  for (const std::string& part : o.PartialCopies()) partial.push_back((run.folder / part).string());
  json["partialCopies"] = partial;
  json["record"] = nullptr;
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

}  // namespace kestro::cli
