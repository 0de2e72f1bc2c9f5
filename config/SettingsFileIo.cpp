#include "config/SettingsFileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kestro {
namespace fs = std::filesystem;
namespace {

std::string Reason() {
  return std::strerror(errno);
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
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
  std::error_code ec;
  if (!replace && fs::symlink_status(path, ec).type() != fs::file_type::not_found) {
    error = path.string() + " exists (--force replaces it)";
    return false;
  }
  const fs::path folder = path.parent_path();
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary =
        path.string() + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = "cannot write " + path.string() + ": " + Reason();
    return false;
  }
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  // Without replace, link() takes the name only while it is free: a file made meanwhile stays.
  if (ok)
    ok = replace ? ::rename(temporary.c_str(), path.c_str()) == 0
                 : ::link(temporary.c_str(), path.c_str()) == 0;
  const int saved = errno;
  if (!ok || !replace) ::unlink(temporary.c_str());
  if (!ok) {
    errno = saved;
    error = saved == EEXIST ? path.string() + " exists (--force replaces it)"
                            : "cannot write " + path.string() + ": " + Reason();
    return false;
  }
  SyncFolder(folder);
  return true;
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

}  // namespace kestro
