/*
 * Works out the backup path from the environment alone and creates nothing; the two texts name the
 * variables and the path for messages.
 */
#include <cstdlib>

#include "config/SettingsFileIo.h"

// Where backups go on Linux: the XDG state folder (windows/BackupFolder.cpp: LOCALAPPDATA).

namespace kestro {
namespace fs = std::filesystem;

std::optional<fs::path> BackupFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // An unset, empty or relative value fails this test and HOME is tried instead.
  if (state != nullptr && state[0] == '/') return fs::path(state) / "kestro" / "backups";
  const char* home = std::getenv("HOME");
  // HOME must be absolute too; "/root" gives /root/.local/state/kestro/backups.
  if (home == nullptr || home[0] != '/') return std::nullopt;
  return fs::path(home) / ".local" / "state" / "kestro" / "backups";
}

const char* BackupFolderVariables() {
  return "XDG_STATE_HOME or HOME";
}

const char* BackupFolderText() {
  return "$XDG_STATE_HOME/kestro/backups (~/.local/state/kestro/backups)";
}

}  // namespace kestro
