#pragma once
// A download as every front end runs it: kestro download, a fleet's sign, the server's
// operation. One function makes the folder, names the link in the record, runs the download
// (sign/Download.h) with the caller's observer, collects what it said and times it; the summary
// for scripts is one JSON object, the same wherever it ran.

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "link/LinkOpener.h"
#include "sign/Download.h"

namespace kestro {

struct DownloadRun {
  std::filesystem::path folder;  // where the files and the record went
  DownloadOutcome outcome;
  double seconds = 0;
  std::vector<DownloadMessage> messages;  // in the order the download said them
};

struct DownloadJob {
  std::filesystem::path folder;
  bool keepOnSign = false;
  RecordLink link;                  // DownloadRecordLink
  std::function<bool()> cancelled;  // none: never cancelled
};

// How the record names the link: as RecordLinkOf does, but a host given by name keeps its name
// ("router-02.depot:8001"), as the user gave it.
RecordLink DownloadRecordLink(const LinkDescription& link, const std::string& hostName = "");

// Makes folder (and those above it) when missing. False, with reason the system's ("Not a
// directory", "Permission denied"), when it cannot be a folder.
bool MakeDownloadFolder(const std::filesystem::path& folder, std::string& reason);

// Runs the download into job.folder, which must be a folder. Every observer call reaches
// observer; the messages are also collected in the run.
DownloadRun DownloadInto(RequestSender& sender, const DownloadJob& job, DownloadObserver& observer);

// The run's bytes over its seconds; 0 for no time.
std::uint64_t BytesPerSecond(const DownloadRun& run);

// "copied", "kept", "delete failed", ...
const char* FileEndName(FileEnd end);
// "done", "no data", "read failed", ...
const char* DownloadEndName(DownloadEnd end);

// kestro download --json's summary: complete, end, filesCopied, files (name, size, outcome,
// savedAs, bytes), bytes, seconds, bytesPerSecond, skipped, messages, error, partialCopies,
// record, recordError, localError.
nlohmann::ordered_json DownloadJson(const DownloadRun& run);

}  // namespace kestro
