/*
 * Converts between UTF-8 names and Windows paths, and reads a whole file into memory up to a size
 * limit. ReadWholeFile first judges the open handle by type and size, then reads until ReadFile
 * returns no bytes. The result variable also steers the loop, so a refusal or a read error skips
 * further reading and still reaches CloseHandle.
 */
#include "link/LocalFile.h"

#include <windows.h>

#include "link/windows/WinFiles.h"
#include "link/windows/WinText.h"

namespace kestro {

std::filesystem::path LocalPath(const std::string& utf8) {
  return Utf16Of(utf8);
}

std::string ShownPath(const std::filesystem::path& path) {
  return PathText(path);
}

WholeFile ReadWholeFile(const std::filesystem::path& path, std::size_t maxSize, std::string& text,
                        std::string& reason) {
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // The returns in this block leave text as it was; it is cleared only once the file is open.
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      // A missing folder on the way says the same as a missing file.
      reason = SystemErrorText(ERROR_FILE_NOT_FOUND);
      return WholeFile::kMissing;
    }
    // Opening a folder this way is refused with access denied, so the extra test tells a folder
    // from a file the user may not read.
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
      // A successful read of zero bytes is the end of the file, so an empty file gives kRead with
      // an empty text.
      break;
    } else if (text.size() + got > maxSize) {
      result = WholeFile::kTooLarge;  // it grew since it was measured
    } else {
      text.append(buffer, got);
    }
  }
  ::CloseHandle(file);
  // Drops what was read before a failure or before the limit was passed, so a partial file is
  // never handed over.
  if (result != WholeFile::kRead) text.clear();
  return result;
}

}  // namespace kestro
