#include "sign/DownloadFolderCalls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// The POSIX calls: every entry is reached through the folder's descriptor (the *at calls), so a
// folder renamed or replaced meanwhile is not written into by its old path.

namespace kestro {

int OpenFolderHandle(const std::filesystem::path& folder, std::string& reason) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) reason = std::strerror(errno);
  return fd;
}

void CloseFolderHandle(int handle) {
  if (handle != kNoHandle) ::close(handle);
}

EntryKind KindOfEntry(const HeldFolder& folder, const std::string& name) {
  struct stat entry {};
  if (::fstatat(folder.handle, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
    return EntryKind::kNone;
  }
  return S_ISREG(entry.st_mode) ? EntryKind::kFile : EntryKind::kOther;
}

bool RemoveFileEntry(const HeldFolder& folder, const std::string& name) {
  return ::unlinkat(folder.handle, name.c_str(), 0) == 0 || errno == ENOENT;
}

int CreateNewEntry(const HeldFolder& folder, const std::string& name, bool& taken,
                   std::string& reason) {
  const int fd =
      ::openat(folder.handle, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  taken = fd < 0 && errno == EEXIST;
  if (fd < 0) reason = std::strerror(errno);
  return fd;
}

bool WriteAllTo(int file, const std::uint8_t* bytes, std::size_t length, std::string& reason) {
  while (length > 0) {
    const ssize_t written = ::write(file, bytes, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      reason = std::strerror(errno);
      return false;
    }
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

bool FlushAndClose(int file, std::string& reason) {
  if (::fsync(file) != 0) {
    reason = std::strerror(errno);
    ::close(file);
    return false;
  }
  // A close that reports an error may have lost written data (network file systems): the copy
  // is not trusted then.
  if (::close(file) != 0 && errno != EINTR) {
    reason = std::strerror(errno);
    return false;
  }
  return true;
}

void CloseFile(int file) {
  if (file != kNoHandle) ::close(file);
}

bool FlushFolder(const HeldFolder& folder, std::string& reason) {
  // A file system that cannot sync a folder (EINVAL) keeps its names its own way.
  if (::fsync(folder.handle) == 0 || errno == EINVAL) return true;
  reason = std::strerror(errno);
  return false;
}

}  // namespace kestro
