#include "sign/DownloadFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "link/SafeWrite.h"

namespace kestro {
namespace {

// Numbers tried before giving up on a name: far more copies than any folder holds.
constexpr int kMaxNumber = 100000;
constexpr const char* kPartSuffix = ".part";

std::string Reason(int error) {
  return std::strerror(error);
}

// Removes name when it is a regular file (this download's own earlier copy); true when the name
// is free now, false when something else (a folder, a link) holds it.
bool RemoveRegular(int folderFd, const std::string& name) {
  struct stat entry {};
  if (::fstatat(folderFd, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) return true;
  if (!S_ISREG(entry.st_mode)) return false;
  return ::unlinkat(folderFd, name.c_str(), 0) == 0 || errno == ENOENT;
}

// All of the bytes, or the system's reason.
int WriteAll(int fd, const std::uint8_t* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(fd, bytes, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
  return 0;
}

}  // namespace

std::optional<DownloadFolder> DownloadFolder::Open(const std::filesystem::path& folder,
                                                   LocalFileError& error) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = {folder.string(), Reason(errno)};
    return std::nullopt;
  }
  return DownloadFolder(folder, fd);
}

DownloadFolder::DownloadFolder(DownloadFolder&& other) noexcept
    : path_(std::move(other.path_)), fd_(other.fd_) {
  other.fd_ = -1;
}

DownloadFolder::~DownloadFolder() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<PartFile> DownloadFolder::CreatePart(const std::string& localName,
                                                   LocalFileError& error) {
  const std::string base = localName + kPartSuffix;
  for (int number = 0; number < kMaxNumber; ++number) {
    const std::string name = NumberedName(base, number);
    if (!RemoveRegular(fd_, name)) continue;
    const int fd = ::openat(fd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return PartFile(*this, fd_, fd, localName, name);
    if (errno != EEXIST) {
      error = {(path_ / name).string(), Reason(errno)};
      return std::nullopt;
    }
  }
  error = {(path_ / base).string(), "no free file name"};
  return std::nullopt;
}

bool DownloadFolder::Holds(const std::string& name) const {
  struct stat entry {};
  return ::fstatat(fd_, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0;
}

bool DownloadFolder::SaveNew(const std::string& name, const std::string& content,
                             LocalFileError& error, bool& taken) {
  FileWriteError failure;
  const bool saved = WriteFileSafely(path_ / name, content, ExistingFile::kKeep, failure);
  taken = failure.taken;
  if (!saved) error = {(path_ / name).string(), failure.reason};
  return saved;
}

PartFile::PartFile(PartFile&& other) noexcept
    : folder_(other.folder_),
      folderFd_(other.folderFd_),
      fd_(other.fd_),
      localName_(std::move(other.localName_)),
      tempName_(std::move(other.tempName_)),
      hash_(std::move(other.hash_)) {
  other.fd_ = -1;
}

PartFile::~PartFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::string PartFile::PathOf(const std::string& name) const {
  return (folder_->Path() / name).string();
}

bool PartFile::Write(const std::uint8_t* bytes, std::size_t length, LocalFileError& error) {
  if (const int failure = WriteAll(fd_, bytes, length); failure != 0) {
    error = {PathOf(tempName_), Reason(failure)};
    return false;
  }
  hash_.Update(bytes, length);
  return true;
}

std::optional<std::string> PartFile::Finish(LocalFileError& error) {
  if (::fsync(fd_) != 0) {
    error = {PathOf(tempName_), Reason(errno)};
    return std::nullopt;
  }
  const int fd = fd_;
  fd_ = -1;
  // A close that reports an error may have lost written data (network file systems): the copy
  // is not trusted then.
  if (::close(fd) != 0 && errno != EINTR) {
    error = {PathOf(tempName_), Reason(errno)};
    return std::nullopt;
  }
  for (int number = 0; number < kMaxNumber; ++number) {
    const std::string name = NumberedName(localName_, number);
    FileWriteError failure;
    if (!RenameNoReplace(PathOf(tempName_), PathOf(name), failure)) {
      if (failure.taken) continue;
      error = {PathOf(tempName_), failure.reason};
      return std::nullopt;
    }
    tempName_ = name;
    // The new name is on the disk only once the folder is; a file system that cannot sync a
    // folder (EINVAL) keeps its names its own way.
    if (::fsync(folderFd_) != 0 && errno != EINVAL) {
      error = {folder_->Path().string(), Reason(errno)};
      return std::nullopt;
    }
    return name;
  }
  error = {PathOf(localName_), "no free file name"};
  return std::nullopt;
}

}  // namespace kestro
