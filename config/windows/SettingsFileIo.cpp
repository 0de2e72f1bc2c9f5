#include "config/SettingsFileIo.h"

#include <windows.h>

#include "link/windows/WinFiles.h"
#include "link/windows/WinText.h"

namespace kestro {
namespace fs = std::filesystem;

std::optional<SettingsFile> ReadSettingsFile(const fs::path& path, std::string& error) {
  std::string text;
  std::string reason;
  switch (ReadWholeFile(path, kMaxSettingsFileSize, text, reason)) {
    case WholeFile::kRead:
      break;
    case WholeFile::kMissing:
      error = "cannot read " + PathText(path) + ": " + SystemErrorText(ERROR_FILE_NOT_FOUND);
      return std::nullopt;
    case WholeFile::kNotAFile:
      error = PathText(path) + ": not a file";
      return std::nullopt;
    case WholeFile::kTooLarge:
      error = PathText(path) + ": larger than " + std::to_string(kMaxSettingsFileSize) + " bytes";
      return std::nullopt;
    case WholeFile::kFailed:
      error = "cannot read " + PathText(path) + ": " + reason;
      return std::nullopt;
  }
  auto file = ParseSettingsFile(text, reason);
  if (!file) error = PathText(path) + ": " + reason;
  return file;
}

bool WriteTextFileAtomically(const fs::path& path, const std::string& text, bool replace,
                             std::string& error) {
  const std::string exists = PathText(path) + " exists (--force replaces it)";
  std::error_code ec;
  if (!replace && fs::symlink_status(path, ec).type() != fs::file_type::not_found) {
    error = exists;
    return false;
  }
  std::string reason;
  bool taken = true;
  fs::path temporary;
  for (int attempt = 0; taken && attempt < 100; ++attempt) {
    temporary = path;
    temporary +=
        L"." + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(attempt) + L".tmp";
    if (WriteNewFile(temporary, text, reason, taken)) break;
  }
  if (taken || !fs::exists(temporary, ec)) {
    error = "cannot write " + PathText(path) + ": " + reason;
    return false;
  }
  // Without replace the rename takes the name only while it is free: a file made meanwhile stays.
  if (!RenameFile(temporary, path, replace, reason, taken)) {
    ::DeleteFileW(temporary.c_str());
    error = taken ? exists : "cannot write " + PathText(path) + ": " + reason;
    return false;
  }
  return true;
}

// %LOCALAPPDATA%\kestro\backups: the user's own, kept on this machine.
std::optional<fs::path> BackupFolder() {
  const wchar_t* local = ::_wgetenv(L"LOCALAPPDATA");
  if (local == nullptr || local[0] == L'\0' || !fs::path(local).is_absolute()) return std::nullopt;
  return fs::path(local) / L"kestro" / L"backups";
}

const char* BackupFolderVariables() {
  return "LOCALAPPDATA";
}

}  // namespace kestro
