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

WholeFile ReadWholeFile(const std::filesystem::path& path, std::size_t maxSize, std::string& text,
                        std::string& reason) {
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return WholeFile::kMissing;
    if (error == ERROR_ACCESS_DENIED && std::filesystem::is_directory(path)) {
      return WholeFile::kNotAFile;
    }
    reason = SystemErrorText(error);
    return WholeFile::kFailed;
  }
  WholeFile result = WholeFile::kRead;
  LARGE_INTEGER size{};
  if (::GetFileType(file) != FILE_TYPE_DISK) {
    result = WholeFile::kNotAFile;
  } else if (!::GetFileSizeEx(file, &size)) {
    reason = SystemErrorText(::GetLastError());
    result = WholeFile::kFailed;
  } else if (static_cast<unsigned long long>(size.QuadPart) > maxSize) {
    result = WholeFile::kTooLarge;
  }
  text.clear();
  char buffer[65536];
  while (result == WholeFile::kRead) {
    DWORD got = 0;
    if (!::ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
      reason = SystemErrorText(::GetLastError());
      result = WholeFile::kFailed;
    } else if (got == 0) {
      break;
    } else if (text.size() + got > maxSize) {
      result = WholeFile::kTooLarge;  // it grew since it was measured
    } else {
      text.append(buffer, got);
    }
  }
  ::CloseHandle(file);
  return result;
}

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
    ok = ::WriteFile(file, text.data() + done, chunk, &wrote, nullptr) && wrote > 0;
    done += wrote;
  }
  ok = ok && ::FlushFileBuffers(file);
  if (!ok) reason = SystemErrorText(::GetLastError());
  ::CloseHandle(file);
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
