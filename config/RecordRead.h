#pragma once
// Reading a download record (RecordFormat.h), the one reader for kestro verify and for the
// traffic report. A record is read as outside bytes: its files may hold any text at all. Only
// plain names (IsPlainLocalName: the rule the download's own names pass) are taken; a record
// naming anything else is damaged, so no name from it reaches past its folder.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/Bytes.h"

namespace kestro {

struct RecordedFile {
  std::string localName;
  std::optional<std::uint64_t> size;  // none from a .sha256 alone
  std::string sha256;
  bool operator==(const RecordedFile&) const = default;
};

// What a record's .json holds of what its readers take. Each part is read on its own: a record
// whose file list is damaged still names its sign, and the other way round.
struct RecordContents {
  std::optional<std::vector<RecordedFile>> files;  // none when "files" is damaged or missing
  std::string filesProblem;                        // why, when none
  std::vector<std::string> partial;  // the partial copies the run left behind (plain names)
  std::string sha256File;            // the .sha256 beside it, as the record names it
  std::optional<Bytes> factory;      // the factory block's 22 bytes, when recorded
  bool factoryDamaged = false;       // "factory" is there and not null, but no 22 bytes in hex
  std::optional<double> clockDifferenceSeconds;
};

// The .json of a record; none, with error set to one line, when it is no JSON object within the
// size and depth a record has.
std::optional<RecordContents> ParseRecordJson(std::string_view text, std::string& error);

// The lines of a .sha256 (coreutils' format, with its escape for a backslash or a line end).
std::optional<std::vector<RecordedFile>> ParseSha256List(std::string_view text, std::string& error);

// A record file's text: a regular file (a link is not followed) of at most kMaxRecordSize
// bytes; none, with reason set ("not a regular file", "larger than a record", "cannot be
// read"), otherwise.
std::optional<std::string> ReadRecordFile(const std::filesystem::path& path, std::string& reason);

}  // namespace kestro
