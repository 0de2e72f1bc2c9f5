/*
 * Passes names through unchanged and reads one regular file whole under a size limit, with the
 * type check, the size check and the reading on one descriptor, so that renaming the path
 * meanwhile cannot swap the file.
 */
#include "link/LocalFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kestro {

std::filesystem::path LocalPath(const std::string& utf8) {
  return utf8;
}

std::string ShownPath(const std::filesystem::path& path) {
  return path.string();
}

WholeFile ReadWholeFile(const std::filesystem::path& path, std::size_t maxSize, std::string& text,
                        std::string& reason) {
  text.clear();
  // O_NONBLOCK: a FIFO given as the file must not hang the program.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    reason = std::strerror(errno);
    return errno == ENOENT ? WholeFile::kMissing : WholeFile::kFailed;
  }
  WholeFile result = WholeFile::kRead;
  struct stat info {};
  // The checks come before the first read, so a folder, FIFO or device is refused unread; reason
  // is not set here or for a size over the limit.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    result = WholeFile::kNotAFile;
  } else if (static_cast<std::uintmax_t>(info.st_size) > maxSize) {
    result = WholeFile::kTooLarge;
  }
  char buffer[65536];
  while (result == WholeFile::kRead) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      reason = std::strerror(errno);
      result = WholeFile::kFailed;
    } else if (n == 0) {
      break;
    } else if (text.size() + static_cast<std::size_t>(n) > maxSize) {
      result = WholeFile::kTooLarge;  // it grew since it was measured
    } else {
      text.append(buffer, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  // A failure midway leaves bytes already appended, so callers get the whole file or nothing.
  if (result != WholeFile::kRead) text.clear();
  return result;
}

}  // namespace kestro
