#pragma once
// kestro-sim on a pseudo-terminal tells the port list where its terminal is: one small file per
// running simulator in a folder of the user's own, "pty-<pid>" holding the terminal's path on
// one line. The simulator keeps an exclusive lock on its file while it runs, so a file left by
// a simulator that crashed is told apart from a live one however the process ids are reused
// (the kernel drops the lock with the process), and a stale path is never offered: it may name
// a terminal that someone else holds by now.
//
// The folder is $XDG_RUNTIME_DIR/kestro-sim, or /tmp/kestro-sim-<uid> without that variable.
// It and every file in it must be the user's own and writable by no one else, or it is
// ignored: another user must not be able to hand us a terminal to write to.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestro {

std::string SimPtyFolder();

// The terminal's path from an announcement's text: its first line, an absolute path without
// control characters. Nothing for anything else.
std::optional<std::string> ParseSimPtyAnnouncement(std::string_view text);

struct AnnouncedPty {
  std::string device;  // "/dev/pts/3": the path to open
  long pid = 0;        // the simulator's process
};

// The live announcements in folder, by process id. A missing or unsafe folder gives none.
std::vector<AnnouncedPty> ListAnnouncedPtys(const std::string& folder);

// One simulator's announcement, removed when the object goes (the simulator ends by SIGINT or
// SIGTERM through its ordinary return). Files of simulators that ended without removing
// theirs are cleaned away when a new one is made.
class SimPtyAnnouncement {
 public:
  SimPtyAnnouncement() = default;
  ~SimPtyAnnouncement();
  SimPtyAnnouncement(const SimPtyAnnouncement&) = delete;
  SimPtyAnnouncement& operator=(const SimPtyAnnouncement&) = delete;

  // Writes the announcement of device into folder (made when missing). False, with error
  // saying why, when the folder is unsafe or the file cannot be written.
  bool Announce(const std::string& folder, const std::string& device, std::string& error);
  // Removes the file now (when it is still the one written).
  void Withdraw();
  const std::string& Path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace kestro
