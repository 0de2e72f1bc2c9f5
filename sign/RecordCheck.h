#pragma once
// Checking a folder against the download records it holds (kestro verify): every file a record
// lists is there, of its size, with its SHA-256; a partial copy a record names is gone.
//
// A record is read as outside bytes: its .json may be any text at all. Only plain names (no
// separator, not "." or "..") are looked up, and only in the folder itself.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestro {

// A record larger than this is no record of ours.
inline constexpr std::size_t kMaxRecordSize = 16 * 1024 * 1024;
inline constexpr int kMaxRecordDepth = 8;

struct RecordedFile {
  std::string localName;
  std::optional<std::uint64_t> size;  // none from a .sha256 alone
  std::string sha256;
  bool operator==(const RecordedFile&) const = default;
};

struct ParsedRecord {
  std::vector<RecordedFile> files;
  std::vector<std::string> partial;  // the partial copies the run left behind
  std::string sha256File;            // the .sha256 beside it, as the record names it
};

// The .json of a record; none, with error set to one line, when it is not one.
std::optional<ParsedRecord> ParseRecordJson(std::string_view text, std::string& error);

// The lines of a .sha256 (coreutils' format, with its escape for a backslash or a line end).
std::optional<std::vector<RecordedFile>> ParseSha256List(std::string_view text, std::string& error);

// No separator, not empty, not "." or "..": a name that stays in the folder.
bool IsPlainLocalName(std::string_view name);

enum class RecordProblemKind {
  kMissing,        // a listed file is not there
  kChanged,        // its size or its SHA-256 differs, or it is no regular file
  kPartialLeft,    // a partial copy the record names is still there
  kDamagedRecord,  // a record that cannot be read, or whose two files disagree
};

struct RecordProblem {
  RecordProblemKind kind;
  std::string name;    // the file (or the record file) concerned
  std::string record;  // the record that lists it
  std::string detail;  // what differs, or why the record cannot be read
};

struct FolderCheck {
  std::vector<std::string> records;  // the record files read, in name order
  std::size_t filesChecked = 0;
  std::size_t filesHolding = 0;
  std::vector<RecordProblem> problems;
  // Every listed file holds and every record could be read (partial copies left are noted but
  // do not count).
  bool Holds() const;
};

FolderCheck CheckRecords(const std::filesystem::path& folder);

}  // namespace kestro
