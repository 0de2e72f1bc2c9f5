#pragma once
// What kestro download prints at the end: a few lines of text, or one JSON object.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "sign/Download.h"

namespace kestro::cli {

struct DownloadRun {
  std::filesystem::path folder;  // where the files and the record went
  DownloadOutcome outcome;
  double seconds = 0;
  std::vector<DownloadMessage> messages;  // in the order the download said them
};

// "copied", "kept", "delete failed", ...
const char* FileEndName(FileEnd end);
// "done", "no data", "read failed", ...
const char* DownloadEndName(DownloadEnd end);

// "3 of 3 files, 2400 bytes in 0.4 s (6000 bytes/s)", then the partial copy left behind and the
// record's path. The names changed were said just before, in the closing message.
void PrintDownloadSummary(std::ostream& out, const DownloadRun& run);

nlohmann::ordered_json DownloadJson(const DownloadRun& run);

}  // namespace kestro::cli
