#include "link/SafeWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kestro {
namespace {

namespace fs = std::filesystem;

// Names tried for the temporary file before giving up: only a crashed run leaves one behind.
constexpr int kTemporaryAttempts = 100;

bool Fail(FileWriteError& error, int failure) {
  error.taken = failure == EEXIST;
  error.reason = failure == EEXIST ? "exists" : std::strerror(failure);
  return false;
}

bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    content.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The rename itself on disk, so that a crash right after it keeps the new name. A file system
// that cannot flush a folder (EINVAL) keeps its names its own way.
bool SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  const int saved = errno;
  ::close(fd);
  errno = saved;
  return ok;
}

}  // namespace

bool RenameNoReplace(const fs::path& from, const fs::path& to, FileWriteError& error) {
  error = {};
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return Fail(error, errno);
  // A file system without RENAME_NOREPLACE: a hard link refuses a taken name just as well.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return true;
  }
  if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) return Fail(error, errno);
  // Nor hard links (FAT): look, then rename.
  struct stat taken {};
  if (::lstat(to.c_str(), &taken) == 0) return Fail(error, EEXIST);
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  return Fail(error, errno);
}

bool WriteFileSafely(const fs::path& path, std::string_view content, ExistingFile existing,
                     FileWriteError& error) {
  error = {};
  const bool replace = existing == ExistingFile::kReplace;
  std::error_code ec;
  fs::path target = path;
  if (replace && fs::is_symlink(target, ec)) {
    target = fs::weakly_canonical(target, ec);
    if (ec) return Fail(error, ec.value());
  } else if (!replace && fs::symlink_status(target, ec).type() != fs::file_type::not_found) {
    return Fail(error, EEXIST);
  }
  struct stat old {};
  const bool existed = replace && ::stat(target.c_str(), &old) == 0;
  int fd = -1;
  fs::path temporary;
  for (int attempt = 0; fd < 0 && attempt < kTemporaryAttempts; ++attempt) {
    temporary = target;
    temporary += "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return Fail(error, errno);
  }
  if (fd < 0) return Fail(error, EEXIST);
  bool ok = WriteAll(fd, content);
  if (ok && existed) ok = ::fchmod(fd, old.st_mode & 07777) == 0;
  if (ok) ok = ::fsync(fd) == 0;
  int failure = errno;
  // A close that reports an error may have lost written data (network file systems).
  if (::close(fd) != 0 && errno != EINTR && ok) {
    ok = false;
    failure = errno;
  }
  if (ok) {
    if (replace) {
      ok = ::rename(temporary.c_str(), target.c_str()) == 0;
      failure = errno;
    } else {
      FileWriteError renamed;
      ok = RenameNoReplace(temporary, target, renamed);
      if (!ok) error = renamed;
    }
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    if (error.reason.empty()) Fail(error, failure);
    return false;
  }
  if (!SyncFolder(target.parent_path())) return Fail(error, errno);
  return true;
}

}  // namespace kestro
