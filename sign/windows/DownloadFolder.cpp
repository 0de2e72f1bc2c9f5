#include "sign/DownloadFolder.h"

#include <windows.h>

#include <algorithm>

#include "link/SafeWrite.h"
#include "link/windows/WinFiles.h"
#include "link/windows/WinText.h"

// The Win32 twin: names go to the wide API as UTF-16 (the sign's byte E9 is "é"), a copy is
// flushed with FlushFileBuffers, and MoveFileEx without MOVEFILE_REPLACE_EXISTING never replaces
// a file; MOVEFILE_WRITE_THROUGH returns once the new name is on the disk, so there is no folder
// to flush. The folder is held open (without keeping others from it) while the download runs.

namespace kestro {
namespace {

constexpr int kMaxNumber = 100000;
constexpr const char* kPartSuffix = ".part";

HANDLE AsHandle(int fd) {
  return IntToHandle<HANDLE>(fd);
}

std::filesystem::path Entry(const std::filesystem::path& folder, const std::string& name) {
  return folder / Utf16Of(name);
}

bool IsTaken(DWORD error) {
  return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

// Removes name when it is a regular file (this download's own earlier copy); true when the name
// is free now, false when something else (a folder, a link) holds it.
bool RemoveRegular(const std::filesystem::path& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) return false;
  return ::DeleteFileW(path.c_str()) || ::GetLastError() == ERROR_FILE_NOT_FOUND;
}

// A new file for writing; INVALID_HANDLE_VALUE with the error when it cannot be made.
HANDLE CreateNew(const std::filesystem::path& path) {
  return ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

// All of the bytes, or the system's error.
DWORD WriteAll(HANDLE file, const std::uint8_t* bytes, std::size_t length) {
  while (length > 0) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(length, 1 << 30));
    DWORD wrote = 0;
    if (!::WriteFile(file, bytes, chunk, &wrote, nullptr)) return ::GetLastError();
    bytes += wrote;
    length -= wrote;
  }
  return ERROR_SUCCESS;
}

}  // namespace

std::optional<DownloadFolder> DownloadFolder::Open(const std::filesystem::path& folder,
                                                   LocalFileError& error) {
  // Backup semantics open a folder; sharing everything keeps Explorer and others working in it.
  const HANDLE handle = ::CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = {PathText(folder), SystemErrorText(::GetLastError())};
    return std::nullopt;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info) ||
      !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    ::CloseHandle(handle);
    error = {PathText(folder), SystemErrorText(ERROR_DIRECTORY)};
    return std::nullopt;
  }
  return DownloadFolder(folder, HandleToInt(handle));
}

DownloadFolder::DownloadFolder(DownloadFolder&& other) noexcept
    : path_(std::move(other.path_)), fd_(other.fd_) {
  other.fd_ = -1;
}

DownloadFolder::~DownloadFolder() {
  if (fd_ != -1) ::CloseHandle(AsHandle(fd_));
}

std::optional<PartFile> DownloadFolder::CreatePart(const std::string& localName,
                                                   LocalFileError& error) {
  const std::string base = localName + kPartSuffix;
  for (int number = 0; number < kMaxNumber; ++number) {
    const std::string name = NumberedName(base, number);
    if (!RemoveRegular(Entry(path_, name))) continue;
    const HANDLE file = CreateNew(Entry(path_, name));
    if (file != INVALID_HANDLE_VALUE)
      return PartFile(*this, fd_, HandleToInt(file), localName, name);
    const DWORD failure = ::GetLastError();
    if (!IsTaken(failure)) {
      error = {PathText(Entry(path_, name)), SystemErrorText(failure)};
      return std::nullopt;
    }
  }
  error = {PathText(Entry(path_, base)), "no free file name"};
  return std::nullopt;
}

bool DownloadFolder::Holds(const std::string& name) const {
  return ::GetFileAttributesW(Entry(path_, name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool DownloadFolder::SaveNew(const std::string& name, const std::string& content,
                             LocalFileError& error, bool& taken) {
  FileWriteError failure;
  const bool saved = WriteFileSafely(Entry(path_, name), content, ExistingFile::kKeep, failure);
  taken = failure.taken;
  if (!saved) error = {PathText(Entry(path_, name)), failure.reason};
  return saved;
}

PartFile::PartFile(PartFile&& other) noexcept
    : folder_(other.folder_),
      folderFd_(other.folderFd_),
      fd_(other.fd_),
      localName_(std::move(other.localName_)),
      tempName_(std::move(other.tempName_)),
      hash_(std::move(other.hash_)) {
  other.fd_ = -1;
}

PartFile::~PartFile() {
  if (fd_ != -1) ::CloseHandle(AsHandle(fd_));
}

std::string PartFile::PathOf(const std::string& name) const {
  return PathText(Entry(folder_->Path(), name));
}

bool PartFile::Write(const std::uint8_t* bytes, std::size_t length, LocalFileError& error) {
  if (const DWORD failure = WriteAll(AsHandle(fd_), bytes, length); failure != ERROR_SUCCESS) {
    error = {PathOf(tempName_), SystemErrorText(failure)};
    return false;
  }
  hash_.Update(bytes, length);
  return true;
}

std::optional<std::string> PartFile::Finish(LocalFileError& error) {
  if (!::FlushFileBuffers(AsHandle(fd_))) {
    error = {PathOf(tempName_), SystemErrorText(::GetLastError())};
    return std::nullopt;
  }
  const HANDLE file = AsHandle(fd_);
  fd_ = -1;
  if (!::CloseHandle(file)) {
    error = {PathOf(tempName_), SystemErrorText(::GetLastError())};
    return std::nullopt;
  }
  const std::filesystem::path& folder = folder_->Path();
  for (int number = 0; number < kMaxNumber; ++number) {
    const std::string name = NumberedName(localName_, number);
    FileWriteError failure;
    if (RenameNoReplace(Entry(folder, tempName_), Entry(folder, name), failure)) {
      tempName_ = name;
      return name;
    }
    if (failure.taken) continue;
    error = {PathOf(tempName_), failure.reason};
    return std::nullopt;
  }
  error = {PathOf(localName_), "no free file name"};
  return std::nullopt;
}

}  // namespace kestro
