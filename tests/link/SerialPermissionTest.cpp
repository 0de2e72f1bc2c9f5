// The advice a refused serial open gives: what the device's mode lets, never "join root".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/SerialPermission.h"

namespace kestro {
namespace {

// Plain substring search, so a short part such as "root" in a lacks list forbids the word anywhere
// in the advice, even within a longer one.
bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(SerialPermission, AdviceSaysWhatTheModeAllows) {
  // Each case gives the device's path, name, mode, owner and group, and whether it is a
  // pseudo-terminal. Joining a group is advised only if the mode grants that group both reading
  // and writing and the group is not root: 0660 with dialout qualifies, 0620 with tty does not.
  // Otherwise a real device gets a udev rule, while a pseudo-terminal gets advice about its owner.
  // With 0666 the mode cannot be what refused the open, so the advice points to getfacl.
  struct Case {
    const char* name;
    DeviceAccess access;
    std::vector<std::string> holds;
    // As important as holds: these are hints that would not help in the case or would hand out too
    // much, such as membership of root's group.
    std::vector<std::string> lacks;
  } cases[] = {
      {"ownerOnly",
       {"/dev/ttyUSB0", "ttyUSB0", 0600, "root", "root", false},
       {"only its owner root may open it (mode 0600, owner root, group root)", "udev rule",
        "KERNEL==\"ttyUSB0\"", "usermod -aG dialout"},
       {"usermod -aG root", "members of the group"}},
      {"groupReadWrite",
       {"/dev/ttyUSB0", "ttyUSB0", 0660, "root", "dialout", false},
       {"only members of the group dialout may open it: sudo usermod -aG dialout $USER"},
       {"udev", "root"}},
      {"rootsGroupIsNoHint",
       {"/dev/ttyS0", "ttyS0", 0660, "root", "root", false},
       {"only its owner root and the group root may open it", "udev rule"},
       {"usermod -aG root"}},
      {"groupMayOnlyWrite",
       {"/dev/ttyACM0", "ttyACM0", 0620, "root", "tty", false},
       {"only its owner root may open it", "udev rule"},
       {"usermod -aG tty"}},
      {"everyone",
       {"/dev/ttyUSB1", "ttyUSB1", 0666, "root", "dialout", false},
       {"lets everyone open it", "getfacl /dev/ttyUSB1"},
       {"usermod", "udev"}},
      {"anotherUsersPseudoTerminal",
       {"/dev/pts/3", "3", 0620, "alice", "tty", true},
       {"only its owner alice may open it", "run the tool as alice"},
       {"usermod", "udev"}},
      {"ownPseudoTerminalShut",
       {"/dev/pts/4", "4", 0000, "bob", "tty", true},
       {"only root may open it", "bob can open it up again: chmod u+rw /dev/pts/4"},
       {"usermod", "udev", "run the tool as"}},
      {"nobodyButRoot",
       {"/dev/ttyUSB2", "ttyUSB2", 0000, "bob", "dialout", false},
       {"only root may open it (mode 0000, owner bob, group dialout)", "udev rule"},
       {"usermod -aG root"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string advice = SerialPermissionAdvice(c.access);
    // The full advice is printed on failure, because the missing part alone would not show which
    // branch was taken.
    for (const std::string& part : c.holds) EXPECT_TRUE(Holds(advice, part)) << advice;
    for (const std::string& part : c.lacks) EXPECT_FALSE(Holds(advice, part)) << advice;
  }
}

}  // namespace
}  // namespace kestro
