/*
 * Gives a copy its name in two stages: CreatePart opens a new file under a temporary name, Write
 * fills and hashes it, and Finish flushes it and renames it to the first free real name. An old
 * partial file is removed to make room, but a file under a real name is not. A PartFile points to
 * its DownloadFolder, which must stay in place and outlive it.
 */
#include "sign/DownloadFolder.h"

#include "link/SafeWrite.h"

// The folder's rules, the same on every platform; the calls that differ by platform are in
// DownloadFolderCalls.h.

namespace kestro {
namespace {

// Numbers tried before giving up on a name: far more copies than any folder holds.
constexpr int kMaxNumber = 100000;
// LeftPartial tests for the same suffix, so the two have to change together.
constexpr const char* kPartSuffix = ".part";

std::filesystem::path EntryPath(const std::filesystem::path& folder, const std::string& name) {
  return folder / LocalPath(name);
}

// Removes name when it is a regular file (this download's own earlier copy); true when the name
// is free now, false when something else (a folder, a link) holds it.
bool RemoveRegular(const HeldFolder& folder, const std::string& name) {
  switch (KindOfEntry(folder, name)) {
    case EntryKind::kNone:
      return true;
    case EntryKind::kFile:
      return RemoveFileEntry(folder, name);
    case EntryKind::kOther:
      return false;
  }
  return false;
}

}  // namespace

std::string NumberedName(const std::string& name, int number) {
  if (number == 0) return name;
  const std::string suffix = "-" + std::to_string(number);
  // Only the last dot counts, so number 1 turns DAT00001.CSV.part into DAT00001.CSV-1.part. A
  // leading dot starts no extension: .CSV becomes .CSV-1.
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return name + suffix;
  return name.substr(0, dot) + suffix + name.substr(dot);
}

std::optional<DownloadFolder> DownloadFolder::Open(const std::filesystem::path& folder,
                                                   LocalFileError& error) {
  std::string reason;
  const int handle = OpenFolderHandle(folder, reason);
  if (handle == kNoHandle) {
    error = {ShownPath(folder), reason};
    return std::nullopt;
  }
  return DownloadFolder(HeldFolder{folder, handle});
}

DownloadFolder::DownloadFolder(DownloadFolder&& other) noexcept
    : folder_(std::move(other.folder_)) {
  // Open returns through a temporary; without this line its destructor would close the descriptor
  // the new object still uses.
  other.folder_.handle = kNoHandle;
}

DownloadFolder::~DownloadFolder() {
  CloseFolderHandle(folder_.handle);
}

std::string DownloadFolder::PathOf(const std::string& name) const {
  return ShownPath(EntryPath(folder_.path, name));
}

std::optional<PartFile> DownloadFolder::CreatePart(const std::string& localName,
                                                   LocalFileError& error) {
  const std::string base = localName + kPartSuffix;
  for (int number = 0; number < kMaxNumber; ++number) {
    const std::string name = NumberedName(base, number);
    if (!RemoveRegular(folder_, name)) continue;
    bool taken = false;
    std::string reason;
    const int file = CreateNewEntry(folder_, name, taken, reason);
    if (file != kNoHandle) return PartFile(*this, file, localName, name);
    // Taken means something got the name after RemoveRegular found it free, so the next number is
    // tried. Any other error ends the search.
    if (!taken) {
      error = {PathOf(name), reason};
      return std::nullopt;
    }
  }
  error = {PathOf(base), "no free file name"};
  return std::nullopt;
}

bool DownloadFolder::Holds(const std::string& name) const {
  return KindOfEntry(folder_, name) != EntryKind::kNone;
}

bool DownloadFolder::SaveNew(const std::string& name, const std::string& content,
                             LocalFileError& error, bool& taken) {
  FileWriteError failure;
  const bool saved =
      WriteFileSafely(EntryPath(folder_.path, name), content, ExistingFile::kKeep, failure);
  taken = failure.taken;
  if (!saved) error = {PathOf(name), failure.reason};
  return saved;
}

PartFile::PartFile(PartFile&& other) noexcept
    : folder_(other.folder_),
      file_(other.file_),
      localName_(std::move(other.localName_)),
      tempName_(std::move(other.tempName_)),
      hash_(std::move(other.hash_)) {
  other.file_ = kNoHandle;
}

PartFile::~PartFile() {
  CloseFile(file_);
}

bool PartFile::Write(const std::uint8_t* bytes, std::size_t length, LocalFileError& error) {
  std::string reason;
  if (!WriteAllTo(file_, bytes, length, reason)) {
    error = {folder_->PathOf(tempName_), reason};
    return false;
  }
  // Hashed only after the whole block was written, so a failed block stays out of the checksum
  // even if part of it reached the file.
  hash_.Update(bytes, length);
  return true;
}

std::optional<std::string> PartFile::Finish(LocalFileError& error) {
  const int file = file_;
  // FlushAndClose closes the descriptor even when it fails. Giving it up first keeps the
  // destructor from closing the same number again.
  file_ = kNoHandle;
  std::string reason;
  if (!FlushAndClose(file, reason)) {
    error = {folder_->PathOf(tempName_), reason};
    return std::nullopt;
  }
  const std::filesystem::path& folder = folder_->Path();
  for (int number = 0; number < kMaxNumber; ++number) {
    const std::string name = NumberedName(localName_, number);
    FileWriteError failure;
    if (!RenameNoReplace(EntryPath(folder, tempName_), EntryPath(folder, name), failure)) {
      // With DAT00001.CSV already there, the next try is DAT00001-1.CSV.
      if (failure.taken) continue;
      error = {folder_->PathOf(tempName_), failure.reason};
      return std::nullopt;
    }
    tempName_ = name;
    // The rename is sure to last only once the folder is flushed too. On failure nothing is
    // returned, so Copy fails and the sign keeps its file.
    if (!FlushFolder(folder_->folder_, reason)) {
      error = {ShownPath(folder), reason};
      return std::nullopt;
    }
    return name;
  }
  error = {folder_->PathOf(localName_), "no free file name"};
  return std::nullopt;
}

}  // namespace kestro
