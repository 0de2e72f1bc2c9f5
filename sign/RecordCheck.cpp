/*
 * Tests what a folder's records claim against the files in it. Run lists and sorts the names, then
 * sends each .json record through CheckJson and each .sha256 record that has no .json beside it
 * through CheckSha256Only; both pass every listed file to CheckFile. Findings gather in one
 * FolderCheck, and a problem with one record or file does not stop the others. The counters and
 * the hash cache are not reset, so a Checker serves a single Run, and CheckRecords makes a new one
 * for each call.
 */
#include "sign/RecordCheck.h"

#include <algorithm>
#include <map>
#include <set>

#include "config/RecordFormat.h"
#include "link/LocalNameRules.h"
#include "sign/Sha256.h"

namespace kestro {
namespace {

namespace fs = std::filesystem;

class Checker {
 public:
  explicit Checker(fs::path folder) : folder_(std::move(folder)) {}
  FolderCheck Run();

 private:
  void CheckJson(const std::string& name);
  void CheckSha256Only(const std::string& name);
  void CheckFile(const RecordedFile& file, const std::string& record);
  void Problem(RecordProblemKind kind, std::string name, std::string record, std::string detail) {
    out_.problems.push_back({kind, std::move(name), std::move(record), std::move(detail)});
  }
  std::optional<std::string> Read(const std::string& name);

  fs::path folder_;
  FolderCheck out_;
  std::map<std::string, std::string> hashes_;  // a file listed twice is hashed once
};

// A record file that cannot be read becomes a problem here, so callers just return on an empty
// result.
std::optional<std::string> Checker::Read(const std::string& name) {
  std::string reason;
  std::optional<std::string> text = ReadRecordFile(folder_ / name, reason);
  if (!text) Problem(RecordProblemKind::kDamagedRecord, name, name, reason);
  return text;
}

// Each early return adds exactly one kMissing or kChanged problem, so filesChecked minus
// filesHolding is the number of those problems. A file listed by two records counts twice.
void Checker::CheckFile(const RecordedFile& file, const std::string& record) {
  ++out_.filesChecked;
  const fs::path path = folder_ / file.localName;
  std::error_code ec;
  // Looks at the link itself and not its target: a symbolic link counts as changed even when it
  // leads to the right content.
  const fs::file_type type = fs::symlink_status(path, ec).type();
  if (ec || type == fs::file_type::not_found) {
    Problem(RecordProblemKind::kMissing, file.localName, record, "not in the folder");
    return;
  }
  const std::uintmax_t length = type == fs::file_type::regular ? fs::file_size(path, ec) : 0;
  if (type != fs::file_type::regular || ec) {
    Problem(RecordProblemKind::kChanged, file.localName, record, "no longer a regular file");
    return;
  }
  const auto size = static_cast<std::uint64_t>(length);
  // The size is compared before hashing, so a file of the wrong length is reported without being
  // read through. A record without a size leaves the decision to the hash.
  if (file.size && *file.size != size) {
    Problem(RecordProblemKind::kChanged, file.localName, record,
            std::to_string(size) + " bytes, the record says " + std::to_string(*file.size));
    return;
  }
  auto known = hashes_.find(file.localName);
  if (known == hashes_.end()) {
    std::string reason;
    const std::optional<std::string> hash = FileSha256(path, reason);
    // A failed read is not cached: another record listing the same file tries again.
    if (!hash) {
      Problem(RecordProblemKind::kChanged, file.localName, record, "cannot be read: " + reason);
      return;
    }
    known = hashes_.emplace(file.localName, *hash).first;
  }
  if (known->second != file.sha256) {
    Problem(RecordProblemKind::kChanged, file.localName, record, "its SHA-256 differs");
    return;
  }
  ++out_.filesHolding;
}

void Checker::CheckJson(const std::string& name) {
  const std::optional<std::string> text = Read(name);
  if (!text) return;
  std::string error;
  const std::optional<RecordContents> record = ParseRecordJson(*text, error);
  // Two failures share this branch: text that does not parse, explained by error, and a parsed
  // record without a usable file list, explained by filesProblem. Neither goes on to the partial
  // copies or the .sha256.
  if (!record || !record->files) {
    Problem(RecordProblemKind::kDamagedRecord, name, name, record ? record->filesProblem : error);
    return;
  }
  for (const RecordedFile& file : *record->files) CheckFile(file, name);
  for (const std::string& part : record->partial) {
    std::error_code ec;
    const fs::file_type type = fs::symlink_status(folder_ / part, ec).type();
    if (!ec && type != fs::file_type::not_found) {
      Problem(RecordProblemKind::kPartialLeft, part, name,
              "its download ended before the copy was complete; the file stayed on the sign");
    }
  }
  // Its .sha256 must say the same: the two are one record.
  const std::string sums = record->sha256File;
  // This name comes out of the record's text, so it is joined to the folder only once it passes as
  // a plain local name; otherwise the comparison is skipped.
  if (sums.empty() || !IsPlainLocalName(sums)) return;
  const std::optional<std::string> sumsText = Read(sums);
  if (!sumsText) return;
  const auto listed = ParseSha256List(*sumsText, error);
  // Sets of name and hash, so the order of the lines and repeated lines make no difference, while
  // one extra, absent or altered entry does. Sizes are not part of the comparison.
  std::set<std::pair<std::string, std::string>> a;
  std::set<std::pair<std::string, std::string>> b;
  for (const RecordedFile& f : *record->files) a.insert({f.localName, f.sha256});
  if (listed) {
    for (const RecordedFile& f : *listed) b.insert({f.localName, f.sha256});
  }
  if (!listed || a != b) {
    Problem(RecordProblemKind::kDamagedRecord, sums, name,
            listed ? "does not list what its .json lists" : error);
  }
}

void Checker::CheckSha256Only(const std::string& name) {
  const std::optional<std::string> text = Read(name);
  if (!text) return;
  std::string error;
  const auto files = ParseSha256List(*text, error);
  if (!files) {
    Problem(RecordProblemKind::kDamagedRecord, name, name, error);
    return;
  }
  for (const RecordedFile& file : *files) CheckFile(file, name);
}

FolderCheck Checker::Run() {
  std::vector<std::string> names;
  std::error_code ec;
  // A folder that cannot be opened gives no names, therefore no records, and Holds() is then
  // false.
  for (const auto& entry : fs::directory_iterator(folder_, ec)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified; sorting gives records and problems the same order on each run.
  std::sort(names.begin(), names.end());
  const std::set<std::string> all(names.begin(), names.end());
  for (const std::string& name : names) {
    if (IsRecordJsonName(name)) {
      out_.records.push_back(name);
      CheckJson(name);
    } else if (IsRecordSha256Name(name)) {
      const std::string stem =
          name.substr(0, name.size() - std::string_view(kRecordSha256Extension).size());
      // Looked up among all names, so the .json is found whichever of the two sorts first.
      if (all.contains(stem + kRecordJsonExtension)) continue;  // read with its .json
      out_.records.push_back(name);
      CheckSha256Only(name);
    }
  }
  return out_;
}

}  // namespace

bool FolderCheck::Holds() const {
  // Needed because all_of is true for an empty list: without it a folder holding no records would
  // pass.
  if (records.empty()) return false;
  return std::all_of(problems.begin(), problems.end(), [](const RecordProblem& p) {
    return p.kind == RecordProblemKind::kPartialLeft;
  });
}

FolderCheck CheckRecords(const std::filesystem::path& folder) {
  return Checker(folder).Run();
}

}  // namespace kestro
