/*
 * Builds the backup folder's path from the environment, without creating the folder.
 */
#include <cstdlib>

#include "config/SettingsFileIo.h"

namespace kestro {
namespace fs = std::filesystem;

// %LOCALAPPDATA%\kestro\backups: the user's own, kept on this machine.
std::optional<fs::path> BackupFolder() {
  const wchar_t* local = ::_wgetenv(L"LOCALAPPDATA");
  // A relative value would make the folder depend on the current directory, so it counts as unset.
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
