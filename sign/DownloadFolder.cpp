#include "sign/DownloadFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kestro {
namespace {

// Numbers tried before giving up on a name: far more copies than any folder holds.
constexpr int kMaxNumber = 100000;
constexpr const char* kPartSuffix = ".part";

std::string Reason(int error) {
  return std::strerror(error);
}

// Renames without ever replacing: EEXIST when to is taken.
int RenameNoReplace(int folderFd, const std::string& from, const std::string& to) {
  if (::renameat2(folderFd, from.c_str(), folderFd, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without RENAME_NOREPLACE: a hard link refuses a taken name just as well.
  if (::linkat(folderFd, from.c_str(), folderFd, to.c_str(), 0) == 0) {
    ::unlinkat(folderFd, from.c_str(), 0);
    return 0;
  }
  if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) return errno;
  // Nor hard links (FAT): look, then rename.
  struct stat taken {};
  if (::fstatat(folderFd, to.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  if (::renameat(folderFd, from.c_str(), folderFd, to.c_str()) == 0) return 0;
  return errno;
}

}  // namespace

std::string NumberedName(const std::string& name, int number) {
  if (number == 0) return name;
  const std::string suffix = "-" + std::to_string(number);
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return name + suffix;
  return name.substr(0, dot) + suffix + name.substr(dot);
}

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

PartFile::PartFile(PartFile&& other) noexcept
    : folder_(other.folder_),
      folderFd_(other.folderFd_),
      fd_(other.fd_),
      localName_(std::move(other.localName_)),
      tempName_(std::move(other.tempName_)) {
  other.fd_ = -1;
}

PartFile::~PartFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::string PartFile::PathOf(const std::string& name) const {
  return (folder_->Path() / name).string();
}

bool PartFile::Write(const std::uint8_t* bytes, std::size_t length, LocalFileError& error) {
  while (length > 0) {
    const ssize_t written = ::write(fd_, bytes, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      error = {PathOf(tempName_), Reason(errno)};
      return false;
    }
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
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
    const int failure = RenameNoReplace(folderFd_, tempName_, name);
    if (failure == EEXIST) continue;
    if (failure != 0) {
      error = {PathOf(tempName_), Reason(failure)};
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
