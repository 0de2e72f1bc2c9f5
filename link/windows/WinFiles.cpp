/*
 * Writes new files whole or not at all as far as the caller sees, and renames files. Both calls
 * report failure the same way: false, the system's text in reason, and taken telling a name
 * already in use from other errors.
 */
#include "link/windows/WinFiles.h"

#include <windows.h>

#include <algorithm>

#include "link/windows/WinText.h"

namespace kestro {
namespace {

bool Taken(DWORD error) {
  return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

}  // namespace

bool WriteNewFile(const std::filesystem::path& path, const std::string& text, std::string& reason,
                  bool& taken) {
  taken = false;
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    taken = Taken(error);
    reason = SystemErrorText(error);
    return false;
  }
  std::size_t done = 0;
  bool ok = true;
  while (ok && done < text.size()) {
    DWORD wrote = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1 << 30));
    // A write that succeeds with 0 bytes also ends the loop, which would otherwise never finish.
    ok = ::WriteFile(file, text.data() + done, chunk, &wrote, nullptr) && wrote > 0;
    done += wrote;
  }
  ok = ok && ::FlushFileBuffers(file);
  // The error is read before CloseHandle and DeleteFileW, which could replace it.
  if (!ok) reason = SystemErrorText(::GetLastError());
  ::CloseHandle(file);
  // Deleted only after the close: the file was opened without sharing, so it cannot be deleted
  // while open.
  if (!ok) ::DeleteFileW(path.c_str());
  return ok;
}

bool RenameFile(const std::filesystem::path& from, const std::filesystem::path& to, bool replace,
                std::string& reason, bool& taken) {
  taken = false;
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
  if (::MoveFileExW(from.c_str(), to.c_str(), flags)) return true;
  const DWORD error = ::GetLastError();
  taken = Taken(error);
  reason = SystemErrorText(error);
  return false;
}

std::string PathText(const std::filesystem::path& path) {
  return Utf8Of(path.wstring());
}

}  // namespace kestro
