// A simulator's pseudo-terminal in the port list: announced while it runs, gone when it ends,
// and never taken from a file that a crashed simulator or another user left behind.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "link/SerialPortEntry.h"
#include "link/SimPtyAnnouncement.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TempFolder.h"

namespace kestro::test {
namespace {

namespace fs = std::filesystem;

class Announcements : public ::testing::Test {
 protected:
  std::string Folder() const { return (root_ / "kestro-sim").string(); }
  // What a simulator that was killed leaves: its file, with nobody holding the lock.
  void LeaveStale(long pid, const std::string& device) const {
    std::ofstream(Folder() + "/pty-" + std::to_string(pid)) << device << "\n";
  }

  TempFolder root_{"kestro-announce"};
  PtyPair pty_;
};

TEST_F(Announcements, ListedWhileTheSimulatorRunsAndGoneWhenItEnds) {
  ASSERT_TRUE(pty_.Ok());
  {
    SimPtyAnnouncement announcement;
    std::string error;
    ASSERT_TRUE(announcement.Announce(Folder(), pty_.SlavePath(), error)) << error;
    EXPECT_EQ(announcement.Path(), Folder() + "/pty-" + std::to_string(getpid()));
    EXPECT_EQ(fs::status(Folder()).permissions() & fs::perms::all, fs::perms::owner_all);

    const auto listed = ListAnnouncedPtys(Folder());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].device, pty_.SlavePath());
    EXPECT_EQ(listed[0].pid, getpid());

    // The port list offers it after the machine's devices, marked as the simulator.
    SerialPortFolders folders{(root_ / "no-dev").string(), (root_ / "no-sys").string(), Folder(),
                              (root_ / "no-udev").string()};
    const auto entries = DescribeSerialPorts(folders);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].path, pty_.SlavePath());
    EXPECT_TRUE(entries[0].simulated);
    EXPECT_EQ(entries[0].description,
              "simulated sign (kestro-sim, pid " + std::to_string(getpid()) + ")");
  }
  EXPECT_TRUE(ListAnnouncedPtys(Folder()).empty());
  EXPECT_TRUE(fs::is_empty(Folder()));
}

TEST_F(Announcements, AFileNobodyHoldsIsStaleAndTheNextSimulatorRemovesIt) {
  ASSERT_TRUE(pty_.Ok());
  fs::create_directory(Folder());
  fs::permissions(Folder(), fs::perms::owner_all, fs::perm_options::replace);
  // A simulator killed with SIGKILL left its file; its terminal may be someone else's by now.
  LeaveStale(999999999, pty_.SlavePath());
  EXPECT_TRUE(ListAnnouncedPtys(Folder()).empty());

  SimPtyAnnouncement announcement;
  std::string error;
  ASSERT_TRUE(announcement.Announce(Folder(), pty_.SlavePath(), error)) << error;
  EXPECT_FALSE(fs::exists(Folder() + "/pty-999999999"));
  EXPECT_EQ(ListAnnouncedPtys(Folder()).size(), 1u);
}

TEST_F(Announcements, NothingIsTakenFromAFolderOrFileThatIsNotTheUsersAlone) {
  ASSERT_TRUE(pty_.Ok());
  SimPtyAnnouncement live;
  std::string error;
  ASSERT_TRUE(live.Announce(Folder(), pty_.SlavePath(), error)) << error;
  ASSERT_EQ(ListAnnouncedPtys(Folder()).size(), 1u);

  // A link in the folder to a live file is not followed (the file itself is listed once).
  fs::create_symlink(live.Path(), Folder() + "/pty-1");
  EXPECT_EQ(ListAnnouncedPtys(Folder()).size(), 1u);

  // The folder reached through a link, or writable by others, is not ours to trust.
  const std::string linked = (root_ / "linked").string();
  fs::create_directory_symlink(Folder(), linked);
  EXPECT_TRUE(ListAnnouncedPtys(linked).empty());
  SimPtyAnnouncement other;
  EXPECT_FALSE(other.Announce(linked, pty_.SlavePath(), error));
  EXPECT_NE(error.find(linked), std::string::npos) << error;

  fs::permissions(Folder(), fs::perms::others_write, fs::perm_options::add);
  EXPECT_TRUE(ListAnnouncedPtys(Folder()).empty());
  EXPECT_FALSE(other.Announce(Folder(), pty_.SlavePath(), error));
  fs::permissions(Folder(), fs::perms::others_write, fs::perm_options::remove);

  // A file of another user's (only root can make one to try).
  if (geteuid() == 0) {
    const std::string foreign = live.Path();
    ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
    EXPECT_TRUE(ListAnnouncedPtys(Folder()).empty());
    ASSERT_EQ(chown(foreign.c_str(), 0, 0), 0);
  }
  EXPECT_EQ(ListAnnouncedPtys(Folder()).size(), 1u);
}

TEST(SimPtyAnnouncementText, OnlyAnAbsolutePathOnTheFirstLine) {
  struct Case {
    std::string text;
    std::optional<std::string> device;
  };
  const std::vector<Case> cases{
      {"/dev/pts/3\n", "/dev/pts/3"},
      {"/dev/pts/3", "/dev/pts/3"},
      {"/dev/pts/3\nanything\n", "/dev/pts/3"},
      {"dev/pts/3\n", std::nullopt},
      {"/\n", std::nullopt},
      {"/dev/pts/3\r\n", std::nullopt},
      {std::string("/dev/pts/\0"
                   "3\n",
                   12),
       std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseSimPtyAnnouncement(c.text), c.device) << c.text;
}

TEST(SimPtyAnnouncementText, TheUsersRuntimeFolderOrAFolderOfTheirsInTmp) {
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string restore = saved ? saved : "";
  setenv("XDG_RUNTIME_DIR", "/run/user/1000", 1);
  EXPECT_EQ(SimPtyFolder(), "/run/user/1000/kestro-sim");
  setenv("XDG_RUNTIME_DIR", "relative", 1);
  EXPECT_EQ(SimPtyFolder(), "/tmp/kestro-sim-" + std::to_string(geteuid()));
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(SimPtyFolder(), "/tmp/kestro-sim-" + std::to_string(geteuid()));
  if (saved) setenv("XDG_RUNTIME_DIR", restore.c_str(), 1);
}

}  // namespace
}  // namespace kestro::test
