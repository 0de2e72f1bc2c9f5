#include "config/SettingsFileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "link/SafeWrite.h"

namespace kestro {
namespace fs = std::filesystem;
namespace {

std::string Reason() {
  return std::strerror(errno);
}

}  // namespace

std::optional<SettingsFile> ReadSettingsFile(const fs::path& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    error = "cannot read " + path.string() + ": " + Reason();
    return std::nullopt;
  }
  struct stat info {};
  std::string text;
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (!ok) {
    error = path.string() + ": not a file";
  } else if (static_cast<std::uintmax_t>(info.st_size) > kMaxSettingsFileSize) {
    error = path.string() + ": larger than " + std::to_string(kMaxSettingsFileSize) + " bytes";
    ok = false;
  }
  char buffer[65536];
  while (ok && text.size() <= kMaxSettingsFileSize) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "cannot read " + path.string() + ": " + Reason();
      ok = false;
    }
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  std::string reason;
  auto file = ParseSettingsFile(text, reason);
  if (!file) error = path.string() + ": " + reason;
  return file;
}

bool WriteTextFileAtomically(const fs::path& path, const std::string& text, bool replace,
                             std::string& error) {
  FileWriteError failure;
  if (WriteFileSafely(path, text, replace ? ExistingFile::kReplace : ExistingFile::kKeep,
                      failure)) {
    return true;
  }
  error = failure.taken ? path.string() + " exists (--force replaces it)"
                        : "cannot write " + path.string() + ": " + failure.reason;
  return false;
}

std::optional<fs::path> BackupFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return fs::path(state) / "kestro" / "backups";
  const char* home = std::getenv("HOME");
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
