/*
 * Reads and parses a settings file, writes text to a file and names the backup folder. Each failed
 * read or write leaves one line in error that carries the path, so a caller can print it as it
 * stands. On success error is not touched.
 */
#include "config/SettingsFileIo.h"

#include <windows.h>

#include "link/SafeWrite.h"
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
      // A missing file is always told with the system's text for ERROR_FILE_NOT_FOUND.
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
  // reason is used again, now for the parser's message; a file that was read but does not parse
  // also ends as nullopt.
  auto file = ParseSettingsFile(text, reason);
  if (!file) error = PathText(path) + ": " + reason;
  return file;
}

bool WriteTextFileAtomically(const fs::path& path, const std::string& text, bool replace,
                             std::string& error) {
  FileWriteError failure;
  if (WriteFileSafely(path, text, replace ? ExistingFile::kReplace : ExistingFile::kKeep,
                      failure)) {
    return true;
  }
  // A name already taken gets its own text, because the user can settle that with --force.
  error = failure.taken ? PathText(path) + " exists (--force replaces it)"
                        : "cannot write " + PathText(path) + ": " + failure.reason;
  return false;
}

// %LOCALAPPDATA%\kestro\backups: the user's own, kept on this machine.
std::optional<fs::path> BackupFolder() {
  const wchar_t* local = ::_wgetenv(L"LOCALAPPDATA");
  // Joining onto an empty or relative value would put the backups below the current directory, so
  // both count as unset.
  if (local == nullptr || local[0] == L'\0' || !fs::path(local).is_absolute()) return std::nullopt;
  return fs::path(local) / L"kestro" / L"backups";
}

const char* BackupFolderVariables() {
  return "LOCALAPPDATA";
}

const char* BackupFolderText() {
  return "%LOCALAPPDATA%\\kestro\\backups";
}

}  // namespace kestro
