/*
 * Announces a simulator's terminal through a locked file and lists the terminals whose files are
 * still locked. The lock, not the process id, is the sign of life: Announce keeps the locked
 * descriptor open until Withdraw, and readers probe the lock before they believe the text.
 * Announce also clears out files nobody holds. Both listing and announcing first check that the
 * folder belongs to this user.
 */
#include "link/SimPtyAnnouncement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kestro {
namespace {

constexpr std::string_view kPrefix = "pty-";
// Nine digits reach at most 999999999, which fits a 32-bit long, so strtol cannot overflow.
constexpr std::size_t kMaxPidDigits = 9;
constexpr std::size_t kMaxAnnouncement = 4096;

std::optional<long> PidOfName(std::string_view name) {
  if (!name.starts_with(kPrefix)) return std::nullopt;
  const std::string_view digits = name.substr(kPrefix.size());
  if (digits.empty() || digits.size() > kMaxPidDigits ||
      digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  return std::strtol(std::string(digits).c_str(), nullptr, 10);
}

// Ours and writable by us alone: a folder (not a link to one) owned by this user.
bool SafeFolder(const std::string& folder) {
  struct stat info {};
  // lstat does not follow a link, so a link to a folder fails the directory test. Mode 0755
  // passes, 0775 does not.
  return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
         (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// An announcement file of ours: a plain file, not a link, owned by this user. -1 otherwise.
int OpenOwnFile(const std::string& path) {
  // O_NONBLOCK keeps a FIFO of that name from stalling the open. The checks that follow use the
  // descriptor, so they concern the very file that will be read.
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
    close(fd);
    return -1;
  }
  return fd;
}

// True while a simulator holds the file's lock.
bool HeldByLiveSimulator(int fd) {
  // A shared lock is refused while the simulator holds its exclusive one, yet lets two listing
  // processes probe at once without taking each other for a simulator.
  if (flock(fd, LOCK_SH | LOCK_NB) == 0) {
    flock(fd, LOCK_UN);
    return false;
  }
  return errno == EWOULDBLOCK;
}

// True when path still names the file open on fd.
bool StillNames(int fd, const std::string& path) {
  struct stat open {
  }, named{};
  return fstat(fd, &open) == 0 && lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

std::vector<std::string> AnnouncementNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    // The temporary ".new-<pid>" files lack the prefix and so stay out of both listing and
    // cleaning.
    if (PidOfName(entry->d_name)) names.emplace_back(entry->d_name);
  }
  closedir(dir);
  return names;
}

// Files whose simulator is gone: nobody holds their lock.
void RemoveStale(const std::string& folder) {
  for (const std::string& name : AnnouncementNames(folder)) {
    const std::string path = folder + "/" + name;
    const int fd = OpenOwnFile(path);
    if (fd < 0) continue;
    // Between the open and the lock, a new simulator with a reused process id may have renamed its
    // file over this path. The lock then belongs to the old file, and unlinking by name would
    // remove the live one.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNames(fd, path)) unlink(path.c_str());
    close(fd);
  }
}

}  // namespace

std::string SimPtyFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // An unset, empty or relative variable falls back to the folder in /tmp.
  if (runtime != nullptr && runtime[0] == '/') return std::string(runtime) + "/kestro-sim";
  return "/tmp/kestro-sim-" + std::to_string(geteuid());
}

std::optional<std::string> ParseSimPtyAnnouncement(std::string_view text) {
  // Without a newline find gives npos, and the whole text is the line.
  const std::string_view line = text.substr(0, text.find('\n'));
  if (line.size() < 2 || line.front() != '/') return std::nullopt;
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return std::nullopt;
  }
  return std::string(line);
}

std::vector<AnnouncedPty> ListAnnouncedPtys(const std::string& folder) {
  std::vector<AnnouncedPty> found;
  if (!SafeFolder(folder)) return found;
  for (const std::string& name : AnnouncementNames(folder)) {
    const int fd = OpenOwnFile(folder + "/" + name);
    if (fd < 0) continue;
    // Stays empty when no simulator holds the lock; the parser then returns nothing and the entry
    // is skipped below.
    std::string text;
    if (HeldByLiveSimulator(fd)) {
      char buffer[kMaxAnnouncement];
      const ssize_t got = read(fd, buffer, sizeof buffer);
      if (got > 0) text.assign(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    const auto device = ParseSimPtyAnnouncement(text);
    struct stat info {};
    if (!device || stat(device->c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) continue;
    // The name already passed PidOfName in AnnouncementNames, so the result holds a value.
    found.push_back({*device, *PidOfName(name)});
  }
  std::sort(found.begin(), found.end(),
            [](const AnnouncedPty& a, const AnnouncedPty& b) { return a.pid < b.pid; });
  return found;
}

SimPtyAnnouncement::~SimPtyAnnouncement() {
  Withdraw();
}

bool SimPtyAnnouncement::Announce(const std::string& folder, const std::string& device,
                                  std::string& error) {
  // Drops an earlier announcement first, so the object holds at most one descriptor, and after a
  // failure none.
  Withdraw();
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    error = "cannot make " + folder + ": " + std::strerror(errno);
    return false;
  }
  if (!SafeFolder(folder)) {
    error = folder + " is not a folder of this user's that only this user can write";
    return false;
  }
  RemoveStale(folder);

  // Written under another name and locked before it gets its own, so no reader or cleaner
  // ever sees it unlocked or half written.
  const std::string pid = std::to_string(getpid());
  const std::string path = folder + "/" + std::string(kPrefix) + pid;
  const std::string fresh = folder + "/.new-" + pid;
  // A leftover from an earlier process with this id would make O_EXCL fail.
  unlink(fresh.c_str());
  const int fd =
      open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "cannot write " + fresh + ": " + std::strerror(errno);
    return false;
  }
  const std::string text = device + "\n";
  // The order matters: lock, write, then rename, each only if the one before succeeded. A short
  // write counts as failure.
  const bool written = flock(fd, LOCK_EX) == 0 &&
                       write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                       rename(fresh.c_str(), path.c_str()) == 0;
  if (!written) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    unlink(fresh.c_str());
    close(fd);
    return false;
  }
  // The descriptor stays open because closing it would release the lock and make the file look
  // stale.
  fd_ = fd;
  path_ = path;
  return true;
}

void SimPtyAnnouncement::Withdraw() {
  if (fd_ < 0) return;
  // Unlinked before the close, while the lock is still held, so our file does not linger under its
  // name unlocked. The check spares a file that has since taken the path.
  if (StillNames(fd_, path_)) unlink(path_.c_str());
  close(fd_);
  fd_ = -1;
  path_.clear();
}

}  // namespace kestro
