#include "config/ProfileFileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "config/ProfileFile.h"
#include "link/SafeWrite.h"

namespace kestro {

namespace fs = std::filesystem;

// The whole file, or why not. Never blocks on a pipe or reads past the limit.
ProfileContents ReadProfileFile(const std::string& path) {
  ProfileContents contents;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    contents.found = errno == ENOENT ? ProfileFound::kMissing : ProfileFound::kUnusable;
    return contents;
  }
  contents.found = ProfileFound::kUnusable;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<std::uintmax_t>(info.st_size) <= kMaxProfileFileSize) {
    std::string text(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t got = 0;
    bool failed = false;
    // Up to the limit and one byte more, in case the file grew since it was measured.
    while (!failed && got <= kMaxProfileFileSize) {
      if (got == text.size())
        text.resize(std::min<std::size_t>(got * 2 + 4096, kMaxProfileFileSize + 1));
      const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) failed = true;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    if (!failed && got <= kMaxProfileFileSize) {
      text.resize(got);
      contents.text = std::move(text);
      contents.found = ProfileFound::kText;
    }
  }
  ::close(fd);
  return contents;
}

bool ReplaceProfileFile(const std::string& path, std::string_view text) {
  FileWriteError error;
  return WriteFileSafely(path, text, ExistingFile::kReplace, error);
}

}  // namespace kestro
