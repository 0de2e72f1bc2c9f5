#include "sign/DownloadFolderCalls.h"

#include <windows.h>

#include <algorithm>

#include "link/windows/WinText.h"

// The Win32 twin: names go to the wide API as UTF-16 (the sign's byte E9 is "é"), a copy is
// flushed with FlushFileBuffers, and the never-replacing rename (link/SafeWrite.h) uses
// MOVEFILE_WRITE_THROUGH, which returns once the new name is on the disk, so there is no folder
// to flush. The folder is held open (without keeping others from it) while the download runs.

namespace kestro {
namespace {

HANDLE AsHandle(int handle) {
  return IntToHandle<HANDLE>(handle);
}

}  // namespace

int OpenFolderHandle(const std::filesystem::path& folder, std::string& reason) {
  // Backup semantics open a folder; sharing everything keeps Explorer and others working in it.
  const HANDLE handle = ::CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    reason = SystemErrorText(::GetLastError());
    return kNoHandle;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info) ||
      !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    ::CloseHandle(handle);
    reason = SystemErrorText(ERROR_DIRECTORY);
    return kNoHandle;
  }
  return HandleToInt(handle);
}

void CloseFolderHandle(int handle) {
  if (handle != kNoHandle) ::CloseHandle(AsHandle(handle));
}

EntryKind KindOfEntry(const HeldFolder& folder, const std::string& name) {
  const DWORD attributes = ::GetFileAttributesW((folder.path / LocalPath(name)).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return EntryKind::kNone;
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) {
    return EntryKind::kOther;
  }
  return EntryKind::kFile;
}

bool RemoveFileEntry(const HeldFolder& folder, const std::string& name) {
  return ::DeleteFileW((folder.path / LocalPath(name)).c_str()) ||
         ::GetLastError() == ERROR_FILE_NOT_FOUND;
}

int CreateNewEntry(const HeldFolder& folder, const std::string& name, bool& taken,
                   std::string& reason) {
  const HANDLE file = ::CreateFileW((folder.path / LocalPath(name)).c_str(), GENERIC_WRITE, 0,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    taken = false;
    return HandleToInt(file);
  }
  const DWORD error = ::GetLastError();
  taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
  reason = SystemErrorText(error);
  return kNoHandle;
}

bool WriteAllTo(int file, const std::uint8_t* bytes, std::size_t length, std::string& reason) {
  while (length > 0) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(length, 1 << 30));
    DWORD wrote = 0;
    if (!::WriteFile(AsHandle(file), bytes, chunk, &wrote, nullptr)) {
      reason = SystemErrorText(::GetLastError());
      return false;
    }
    bytes += wrote;
    length -= wrote;
  }
  return true;
}

bool FlushAndClose(int file, std::string& reason) {
  if (!::FlushFileBuffers(AsHandle(file))) {
    reason = SystemErrorText(::GetLastError());
    ::CloseHandle(AsHandle(file));
    return false;
  }
  if (!::CloseHandle(AsHandle(file))) {
    reason = SystemErrorText(::GetLastError());
    return false;
  }
  return true;
}

void CloseFile(int file) {
  if (file != kNoHandle) ::CloseHandle(AsHandle(file));
}

bool FlushFolder(const HeldFolder&, std::string&) {
  return true;  // the rename wrote through
}

}  // namespace kestro
