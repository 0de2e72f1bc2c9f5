#pragma once
// What a report reads, from the paths the user gave: a file is read as it is named; a folder
// gives its data files, those whose name ends in "CSV" as the download keeps them (sorted by
// name). Never data: a download's unfinished "NAME.part" and its record files beside the data
// (kestro-download-*.json and its .sha256). The download records are gathered from every folder
// that gave a file, or holds one that was named.

#include <filesystem>
#include <string>
#include <vector>

namespace kestro {

struct ReportInputs {
  std::vector<std::filesystem::path> dataFiles;
  std::vector<std::filesystem::path> recordFiles;   // kestro-download-*.json, sorted by name
  std::vector<std::filesystem::path> emptyFolders;  // folders that gave no data file
};

struct InputsResult {
  ReportInputs inputs;
  std::string refusal;  // "no such file or folder: x", ".part files are not data: x"
};

// True for a download record's name, "kestro-download-20261217T025901Z.json".
bool IsDownloadRecordName(const std::string& name);

InputsResult FindReportInputs(const std::vector<std::filesystem::path>& paths);

}  // namespace kestro
