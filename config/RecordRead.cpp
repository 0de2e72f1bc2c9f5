/*
 * Turns the bytes of a download record into checked values, in steps that a caller chains:
 * ReadRecordFile fetches the text, then ParseRecordJson or ParseSha256List takes it apart.
 * Failures come back as an empty optional with one line of explanation. In the .json, damage
 * inside one part is noted in RecordContents and the other parts are still read, while a single
 * bad line refuses a whole checksum list. Both routes put file entries through the same name and
 * digest checks and lower the digest's case, so their entries can be compared directly.
 */
#include "config/RecordRead.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "config/FactoryBlock.h"
#include "config/JsonNesting.h"
#include "config/RecordFormat.h"
#include "config/Sha256Hex.h"
#include "link/LocalNameRules.h"

namespace kestro {
namespace {

namespace fs = std::filesystem;
using ParsedJson = nlohmann::json;

// Changes ASCII letters only, so the result does not depend on the locale.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return text;
}

// On false, out keeps what it held before, so a caller may ignore the result when its default will
// do.
bool StringOf(const ParsedJson& json, const char* key, std::string& out) {
  const auto it = json.find(key);
  if (it == json.end() || !it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

// A file entry of the .json: a plain local name, a size and a SHA-256.
bool FileOfJson(const ParsedJson& entry, RecordedFile& file) {
  if (!entry.is_object()) return false;
  const auto size = entry.find(kRecordSizeKey);
  // A negative or fractional size such as -1 or 5.0 is not an unsigned number to the parser and
  // refuses the entry.
  if (!StringOf(entry, kRecordLocalNameKey, file.localName) || size == entry.end() ||
      !size->is_number_unsigned() || !StringOf(entry, kRecordSha256Key, file.sha256)) {
    return false;
  }
  file.size = size->get<std::uint64_t>();
  file.sha256 = Lower(file.sha256);
  return IsPlainLocalName(file.localName) && IsSha256Hex(file.sha256);
}

void ReadFiles(const ParsedJson& json, RecordContents& record) {
  const auto files = json.find(kRecordFilesKey);
  if (files == json.end() || !files->is_array()) {
    record.filesProblem = "no \"files\" list: no download record";
    return;
  }
  // Entries gather in a local list that is handed over only when the last one has passed. One bad
  // entry therefore leaves record.files unset instead of holding a shortened list that looks
  // complete.
  std::vector<RecordedFile> read;
  for (const ParsedJson& entry : *files) {
    RecordedFile file;
    if (!FileOfJson(entry, file)) {
      record.filesProblem = "a file without a plain \"localName\", a \"size\" or a \"sha256\"";
      return;
    }
    read.push_back(file);
  }
  record.files = std::move(read);
}

void ReadFactory(const ParsedJson& json, RecordContents& record) {
  const auto factory = json.find(kRecordFactoryKey);
  // A missing or null "factory" means none was recorded, which is not damage; factoryDamaged stays
  // false.
  if (factory == json.end() || factory->is_null()) return;
  std::string hex;
  Bytes bytes;
  if (!factory->is_object() || !StringOf(*factory, "hex", hex) || !ParseHex(hex, bytes) ||
      bytes.size() != static_cast<std::size_t>(FactoryBlock::kSize)) {
    record.factoryDamaged = true;
    return;
  }
  record.factory = std::move(bytes);
}

// One line of a .sha256: "<hex>  <name>" or "<hex> *<name>", with sha256sum's escape.
bool Sha256Line(std::string_view line, RecordedFile& file) {
  // The backslash at the start of the line is what switches escapes on; without it, backslashes in
  // the name are taken literally.
  const bool escaped = !line.empty() && line[0] == '\\';
  if (escaped) line.remove_prefix(1);
  // The shortest line has the digest, two separator characters and one character of name: 64 + 3 =
  // 67. This test also keeps the two index reads that follow inside the line.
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
      // The ++i steps over the second character of the pair, so in an escaped line the four
      // characters a\\b give a\b. A lone backslash at the end, or one before another character,
      // refuses the line.
      file.localName += name[++i] == 'n' ? '\n' : '\\';
    } else {
      return false;
    }
  }
  return IsSha256Hex(file.sha256) && IsPlainLocalName(file.localName);
}

}  // namespace

std::optional<RecordContents> ParseRecordJson(std::string_view text, std::string& error) {
  if (text.size() > kMaxRecordSize) {
    error = "larger than a record";
    return std::nullopt;
  }
  // Depth is measured on the raw text, before the parser builds a tree from it.
  if (JsonNestingDepth(text) > kMaxRecordDepth) {
    error = "nested deeper than a record";
    return std::nullopt;
  }
  // Without exceptions: a number no double holds (1e400) is refused like any other fault.
  const ParsedJson json = ParsedJson::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    error = "not a JSON object: no download record";
    return std::nullopt;
  }
  RecordContents record;
  ReadFiles(json, record);
  if (const auto partial = json.find(kRecordPartialKey);
      partial != json.end() && partial->is_array()) {
    // Unlike in "files", an unusable entry here is skipped and the rest are kept.
    for (const ParsedJson& entry : *partial) {
      std::string name;
      if (entry.is_object() && StringOf(entry, kRecordLocalNameKey, name) &&
          IsPlainLocalName(name)) {
        record.partial.push_back(name);
      }
    }
  }
  // A missing or non-text value leaves sha256File empty and is not an error.
  StringOf(json, kRecordSha256FileKey, record.sha256File);
  ReadFactory(json, record);
  if (const auto clock = json.find(kRecordClockKey); clock != json.end() && clock->is_number()) {
    record.clockDifferenceSeconds = clock->get<double>();
  }
  return record;
}

std::optional<std::vector<RecordedFile>> ParseSha256List(std::string_view text,
                                                         std::string& error) {
  if (text.size() > kMaxRecordSize) {
    error = "larger than a record";
    return std::nullopt;
  }
  std::vector<RecordedFile> files;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    // Without a final line end, find gives npos and substr takes the rest, so the last line still
    // counts. An empty line elsewhere is too short for Sha256Line and refuses the list; an empty
    // text gives an empty list.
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

std::optional<std::string> ReadRecordFile(const fs::path& path, std::string& reason) {
  std::error_code ec;
  // symlink_status looks at the link itself, not its target. A path that is missing or cannot be
  // examined is no regular file either and ends here too.
  if (fs::symlink_status(path, ec).type() != fs::file_type::regular) {
    reason = "not a regular file";
    return std::nullopt;
  }
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) {
    reason = "cannot be read";
    return std::nullopt;
  }
  // Checked before reading, so an oversized file is never loaded just to be refused.
  if (size > kMaxRecordSize) {
    reason = "larger than a record";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::string text(std::istreambuf_iterator<char>(in), {});
  // A failed open sets the stream's fail state without end-of-file, which is what this catches.
  if (!in && !in.eof()) {
    reason = "cannot be read";
    return std::nullopt;
  }
  if (text.size() > kMaxRecordSize) {  // it grew since it was measured
    reason = "larger than a record";
    return std::nullopt;
  }
  return text;
}

}  // namespace kestro
