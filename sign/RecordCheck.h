#pragma once
// Checking a folder against the download records it holds (kestro verify): every file a record
// lists is there, of its size, with its SHA-256; a partial copy a record names is gone.
//
// The records are read by config/RecordRead (outside bytes: any text at all); only the plain
// names it takes are looked up, and only in the folder itself.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "config/RecordRead.h"

namespace kestro {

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
