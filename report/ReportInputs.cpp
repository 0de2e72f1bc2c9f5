/*
 * Turns the paths a user named into the lists of files a report reads. FindReportInputs sorts each
 * path into folder, missing, refused or data file, noting the folders to search; then it drops
 * repeated data files and gathers the download records. FilesIn does the folder searches for both
 * kinds, differing only in the name test passed in.
 */
#include "report/ReportInputs.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "config/RecordFormat.h"

namespace kestro {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDataSuffix = "CSV";
constexpr std::string_view kPartSuffix = ".part";

// Compares case as well, so "A.CSV" passes for "CSV" and "a.csv" does not. The size test comes
// first because the subtraction would wrap round for a text shorter than the ending.
bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool IsDataFileName(const std::string& name) {
  return EndsWith(name, kDataSuffix);
}

// The regular files of one folder whose names pass, sorted by name.
std::vector<fs::path> FilesIn(const fs::path& folder, bool (*passes)(const std::string& name)) {
  std::vector<fs::path> files;
  std::error_code ec;
  // Subfolders are not entered. A folder that cannot be opened gives an empty list, not an
  // exception.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (passes(it->path().filename().string()) && it->is_regular_file(ec)) {
      files.push_back(it->path());
    }
  }
  // Directory order is unspecified; sorting makes the same folder give the same report each time.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

bool IsDownloadRecordName(const std::string& name) {
  return IsRecordJsonName(name);
}

InputsResult FindReportInputs(const std::vector<fs::path>& paths) {
  InputsResult result;
  std::set<fs::path> recordFolders;
  for (const fs::path& path : paths) {
    std::error_code ec;
    const std::string name = path.filename().string();
    // Folders are tested first, so the refusals by name below apply to named files only; inside a
    // folder such files are passed over silently.
    if (fs::is_directory(path, ec)) {
      const std::vector<fs::path> files = FilesIn(path, IsDataFileName);
      if (files.empty()) result.inputs.emptyFolders.push_back(path);
      result.inputs.dataFiles.insert(result.inputs.dataFiles.end(), files.begin(), files.end());
      recordFolders.insert(fs::weakly_canonical(path, ec));
    } else if (!fs::exists(path, ec)) {
      result.refusal = "no such file or folder: " + path.string();
      return result;
    } else if (EndsWith(name, kPartSuffix)) {
      result.refusal = path.string() + " is a download that did not finish (.part), not data";
      return result;
    } else if (IsDownloadRecordName(name) || IsRecordSha256Name(name)) {
      result.refusal = path.string() + " is a download's record, not data";
      return result;
    } else {
      // Any other existing name is accepted, whatever its ending.
      result.inputs.dataFiles.push_back(path);
      // A bare "A.CSV" has no parent path, so the current folder is searched for its records.
      const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
      recordFolders.insert(fs::weakly_canonical(folder, ec));
    }
  }
  // A file named twice (itself and its folder) is read once.
  std::set<fs::path> seen;
  std::vector<fs::path> unique;
  for (const fs::path& file : result.inputs.dataFiles) {
    std::error_code ec;
    // Compared by resolved path but kept as first spelled, in the order given.
    if (seen.insert(fs::weakly_canonical(file, ec)).second) unique.push_back(file);
  }
  result.inputs.dataFiles = std::move(unique);
  for (const fs::path& folder : recordFolders) {
    const std::vector<fs::path> records = FilesIn(folder, IsDownloadRecordName);
    result.inputs.recordFiles.insert(result.inputs.recordFiles.end(), records.begin(),
                                     records.end());
  }
  return result;
}

}  // namespace kestro
