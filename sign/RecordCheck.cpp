#include "sign/RecordCheck.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "config/JsonNesting.h"
#include "sign/DownloadRecord.h"
#include "sign/Sha256.h"

namespace kestro {
namespace {

namespace fs = std::filesystem;
using ParsedJson = nlohmann::json;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return text;
}

// A file entry of the .json: a plain local name, a size and a SHA-256.
bool FileOfJson(const ParsedJson& entry, RecordedFile& file) {
  if (!entry.is_object()) return false;
  const auto name = entry.find("localName");
  const auto size = entry.find("size");
  const auto sha = entry.find("sha256");
  if (name == entry.end() || !name->is_string() || size == entry.end() ||
      !size->is_number_unsigned() || sha == entry.end() || !sha->is_string()) {
    return false;
  }
  file.localName = name->get<std::string>();
  file.size = size->get<std::uint64_t>();
  file.sha256 = Lower(sha->get<std::string>());
  return IsPlainLocalName(file.localName) && IsSha256Hex(file.sha256);
}

bool StringOf(const ParsedJson& json, const char* key, std::string& out) {
  const auto it = json.find(key);
  if (it == json.end() || !it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

// One line of a .sha256: "<hex>  <name>" or "<hex> *<name>", with sha256sum's escape.
bool Sha256Line(std::string_view line, RecordedFile& file) {
  const bool escaped = !line.empty() && line[0] == '\\';
  if (escaped) line.remove_prefix(1);
  if (line.size() < kSha256HexSize + 3 || line[kSha256HexSize] != ' ' ||
      (line[kSha256HexSize + 1] != ' ' && line[kSha256HexSize + 1] != '*')) {
    return false;
  }
  file.sha256 = Lower(std::string(line.substr(0, kSha256HexSize)));
  file.localName.clear();
  const std::string_view name = line.substr(kSha256HexSize + 2);
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (!escaped || name[i] != '\\') {
      file.localName += name[i];
    } else if (i + 1 < name.size() && (name[i + 1] == '\\' || name[i + 1] == 'n')) {
      file.localName += name[++i] == 'n' ? '\n' : '\\';
    } else {
      return false;
    }
  }
  return IsSha256Hex(file.sha256) && IsPlainLocalName(file.localName);
}

std::optional<std::string> ReadRecordFile(const fs::path& path, std::string& reason) {
  std::error_code ec;
  if (fs::symlink_status(path, ec).type() != fs::file_type::regular) {
    reason = "not a regular file";
    return std::nullopt;
  }
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) {
    reason = "cannot be read";
    return std::nullopt;
  }
  if (size > kMaxRecordSize) {
    reason = "larger than a record";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::string text(std::istreambuf_iterator<char>(in), {});
  if (!in && !in.eof()) {
    reason = "cannot be read";
    return std::nullopt;
  }
  return text;
}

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

std::optional<std::string> Checker::Read(const std::string& name) {
  std::string reason;
  std::optional<std::string> text = ReadRecordFile(folder_ / name, reason);
  if (!text) Problem(RecordProblemKind::kDamagedRecord, name, name, reason);
  return text;
}

void Checker::CheckFile(const RecordedFile& file, const std::string& record) {
  ++out_.filesChecked;
  const fs::path path = folder_ / file.localName;
  std::error_code ec;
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
  if (file.size && *file.size != size) {
    Problem(RecordProblemKind::kChanged, file.localName, record,
            std::to_string(size) + " bytes, the record says " + std::to_string(*file.size));
    return;
  }
  auto known = hashes_.find(file.localName);
  if (known == hashes_.end()) {
    std::string reason;
    const std::optional<std::string> hash = FileSha256(path, reason);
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
  const std::optional<ParsedRecord> record = ParseRecordJson(*text, error);
  if (!record) {
    Problem(RecordProblemKind::kDamagedRecord, name, name, error);
    return;
  }
  for (const RecordedFile& file : record->files) CheckFile(file, name);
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
  if (sums.empty() || !IsPlainLocalName(sums)) return;
  const std::optional<std::string> sumsText = Read(sums);
  if (!sumsText) return;
  const auto listed = ParseSha256List(*sumsText, error);
  std::set<std::pair<std::string, std::string>> a;
  std::set<std::pair<std::string, std::string>> b;
  for (const RecordedFile& f : record->files) a.insert({f.localName, f.sha256});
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
  for (const auto& entry : fs::directory_iterator(folder_, ec)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  const std::set<std::string> all(names.begin(), names.end());
  for (const std::string& name : names) {
    if (!name.starts_with(kRecordPrefix)) continue;
    if (name.ends_with(kRecordJsonExtension)) {
      out_.records.push_back(name);
      CheckJson(name);
    } else if (name.ends_with(kRecordSha256Extension)) {
      const std::string stem =
          name.substr(0, name.size() - std::string_view(kRecordSha256Extension).size());
      if (all.contains(stem + kRecordJsonExtension)) continue;  // read with its .json
      out_.records.push_back(name);
      CheckSha256Only(name);
    }
  }
  return out_;
}

}  // namespace

bool IsPlainLocalName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

std::optional<ParsedRecord> ParseRecordJson(std::string_view text, std::string& error) {
  if (text.size() > kMaxRecordSize) {
    error = "larger than a record";
    return std::nullopt;
  }
  if (JsonNestingDepth(text) > kMaxRecordDepth) {
    error = "nested deeper than a record";
    return std::nullopt;
  }
  const ParsedJson json = ParsedJson::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    error = "not JSON: no download record";
    return std::nullopt;
  }
  const auto files = json.find("files");
  if (files == json.end() || !files->is_array()) {
    error = "no \"files\" list: no download record";
    return std::nullopt;
  }
  ParsedRecord record;
  for (const ParsedJson& entry : *files) {
    RecordedFile file;
    if (!FileOfJson(entry, file)) {
      error = "a file without a plain \"localName\", a \"size\" or a \"sha256\"";
      return std::nullopt;
    }
    record.files.push_back(file);
  }
  if (const auto partial = json.find("partial"); partial != json.end() && partial->is_array()) {
    for (const ParsedJson& entry : *partial) {
      std::string name;
      if (entry.is_object() && StringOf(entry, "localName", name) && IsPlainLocalName(name)) {
        record.partial.push_back(name);
      }
    }
  }
  StringOf(json, "sha256File", record.sha256File);
  return record;
}

std::optional<std::vector<RecordedFile>> ParseSha256List(std::string_view text,
                                                         std::string& error) {
  std::vector<RecordedFile> files;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    RecordedFile file;
    if (!Sha256Line(line, file)) {
      error = "line " + std::to_string(lineNumber) + " is no SHA-256 and plain file name";
      return std::nullopt;
    }
    files.push_back(file);
  }
  return files;
}

bool FolderCheck::Holds() const {
  if (records.empty()) return false;
  return std::all_of(problems.begin(), problems.end(), [](const RecordProblem& p) {
    return p.kind == RecordProblemKind::kPartialLeft;
  });
}

FolderCheck CheckRecords(const std::filesystem::path& folder) {
  return Checker(folder).Run();
}

}  // namespace kestro
