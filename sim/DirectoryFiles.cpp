/*
 * Serves a folder as the sign's file list and limits which paths can be reached through it. List
 * scans the folder and rebuilds index_, Lookup answers from that index and rescans once on a miss,
 * and Read and Remove both go through Lookup before they touch the named file. Read also has
 * Resolve follow links and compare the result with realFolder_, which the constructor fixes once.
 */
#include "sim/DirectoryFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace kestro {

namespace fs = std::filesystem;

namespace {

// Compares path components, never text prefixes: /data2 is not inside /data.
bool IsInside(const fs::path& folder, const fs::path& path) {
  const auto [end, unused] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return end == folder.end() && path != folder;
}

}  // namespace

DirectoryFiles::DirectoryFiles(fs::path folder) : folder_(std::move(folder)) {
  std::error_code ec;
  realFolder_ = fs::canonical(folder_, ec);
  if (ec) realFolder_ = fs::absolute(folder_, ec);
}

std::optional<fs::path> DirectoryFiles::Resolve(const fs::path& entry) const {
  std::error_code ec;
  const fs::path real = fs::canonical(entry, ec);
  if (ec || !IsInside(realFolder_, real) || !fs::is_regular_file(real, ec)) return std::nullopt;
  return real;
}

std::vector<SignFile> DirectoryFiles::List() const {
  std::vector<SignFile> files;
  index_.clear();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder_, ec)) {
    const std::string name = entry.path().filename().string();
    if (!IsPlainSignFileName(name)) continue;
    std::error_code statError;
    if (entry.is_symlink(statError) && !Resolve(entry.path())) continue;
    if (!entry.is_regular_file(statError)) continue;
    const auto size = entry.file_size(statError);
    // SignFile holds a 32-bit size, so a file of 4 GiB or more stays off the list.
    if (statError || size > UINT32_MAX) continue;
    files.push_back({name, static_cast<std::uint32_t>(size)});
  }
  std::sort(files.begin(), files.end(),
            [](const SignFile& a, const SignFile& b) { return a.name < b.name; });
  for (const auto& file : files) index_.emplace(file.name, file);
  return files;
}

std::optional<SignFile> DirectoryFiles::Lookup(const std::string& name) const {
  auto it = index_.find(name);
  if (it == index_.end()) {
    // A file that came after the last listing: look once more.
    List();
    it = index_.find(name);
    if (it == index_.end()) return std::nullopt;
  }
  return it->second;
}

std::optional<Bytes> DirectoryFiles::Read(const std::string& name, std::uint32_t offset,
                                          std::uint32_t count) const {
  if (!Lookup(name)) return std::nullopt;
  // Resolved again at the moment of reading: the link may have changed since the listing.
  const auto real = Resolve(folder_ / name);
  if (!real) return std::nullopt;
  // O_NOFOLLOW fails if a link has since taken the place of the resolved file, and O_NONBLOCK
  // keeps a FIFO put there from hanging the open before fstat can refuse it.
  const int fd = ::open(real->c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::optional<Bytes> result;
  struct stat info {};
  // The offset is tested first so that the subtraction cannot wrap: in a file of 600 bytes, offset
  // 512 allows a count of up to 88, and offset 600 allows 0.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
      offset <= static_cast<std::uint64_t>(info.st_size) &&
      count <= static_cast<std::uint64_t>(info.st_size) - offset) {
    Bytes bytes(count);
    std::size_t got = 0;
    while (got < count) {
      const ssize_t n = ::pread(fd, bytes.data() + got, count - got, offset + got);
      if (n < 0 && errno == EINTR) continue;
      // The file ended early or the read failed: got stays short of count, and the caller gets
      // nothing rather than a part.
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    if (got == count) result = std::move(bytes);
  }
  ::close(fd);
  return result;
}

bool DirectoryFiles::Remove(const std::string& name) {
  if (!Lookup(name)) return false;
  // Dropped before the removal: if that fails, the next Lookup misses and lists the folder afresh.
  index_.erase(name);
  std::error_code ec;
  // A link goes, never what it leads to.
  return fs::remove(folder_ / name, ec) && !ec;
}

}  // namespace kestro
