/*
 * Explains who may open a serial device and what would let the user in. DeviceAccessOf takes a
 * snapshot of the node's mode, owner and group, and SerialPermissionAdvice turns it into text
 * without looking at the system again. The advice rests on that snapshot alone and does not check
 * who is asking.
 */
#include "link/SerialPermission.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace kestro {
namespace {

constexpr unsigned kOwnerReadWrite = 0600;
constexpr unsigned kGroupReadWrite = 0060;
constexpr unsigned kOtherReadWrite = 0006;

// Both bits must be set: a group with read but not write (0640) counts as shut out.
bool Allows(unsigned mode, unsigned bits) {
  return (mode & bits) == bits;
}

std::string ModeText(const DeviceAccess& access) {
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", access.mode & 07777);
  return std::string("mode ") + mode + ", owner " + access.owner + ", group " + access.group;
}

// Who the mode lets read and write the device.
std::string Who(const DeviceAccess& access) {
  const bool owner = Allows(access.mode, kOwnerReadWrite);
  const bool group = Allows(access.mode, kGroupReadWrite);
  if (owner && group) return "its owner " + access.owner + " and the group " + access.group;
  if (owner) return "its owner " + access.owner;
  if (group) return "the group " + access.group;
  // Neither owner nor group has both bits, and root is not bound by them.
  return "root";
}

std::string UserName(uid_t uid) {
  if (const passwd* user = ::getpwuid(uid)) return user->pw_name;
  return std::to_string(uid);
}

std::string GroupName(gid_t gid) {
  if (const group* entry = ::getgrgid(gid)) return entry->gr_name;
  return std::to_string(gid);
}

std::string KernelName(const std::string& path) {
  char resolved[PATH_MAX];
  // Links are followed because a udev KERNEL match needs the node's own name: a link to
  // /dev/ttyUSB0 gives ttyUSB0. An unresolved path is used as it stands.
  const std::string real = ::realpath(path.c_str(), resolved) != nullptr ? resolved : path;
  const auto slash = real.rfind('/');
  return slash == std::string::npos ? real : real.substr(slash + 1);
}

}  // namespace

// Unix98 pseudo-terminal slaves use these major numbers.
bool IsPseudoTerminalDevice(dev_t device) {
  constexpr unsigned kPtySlaveMajorFirst = 136;
  constexpr unsigned kPtySlaveMajorLast = 143;
  const unsigned m = major(device);
  return m >= kPtySlaveMajorFirst && m <= kPtySlaveMajorLast;
}

std::optional<DeviceAccess> DeviceAccessOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  DeviceAccess access;
  access.path = path;
  access.kernelName = KernelName(path);
  access.mode = st.st_mode & 07777;
  access.owner = UserName(st.st_uid);
  access.group = GroupName(st.st_gid);
  // st_rdev names a device only for device nodes, so the file type is tested first.
  access.pseudoTerminal = S_ISCHR(st.st_mode) && IsPseudoTerminalDevice(st.st_rdev);
  return access;
}

std::string SerialPermissionAdvice(const DeviceAccess& access) {
  if (Allows(access.mode, kOtherReadWrite)) {
    return "its mode lets everyone open it, so something else refused: an access control list "
           "(getfacl " +
           access.path + ") or a security module";
  }
  // Mode 0660 with group dialout ends here; with group root it goes on, so the text does not tell
  // anyone to join root's group.
  if (Allows(access.mode, kGroupReadWrite) && access.group != "root") {
    return "only members of the group " + access.group + " may open it: sudo usermod -aG " +
           access.group + " $USER, then log out and in again";
  }
  const std::string only = "only " + Who(access) + " may open it (" + ModeText(access) + ")";
  if (access.pseudoTerminal) {
    // Mode 0600 names the owner as the user to run as; mode 0400 leaves only root, so the text has
    // the owner add the missing bits.
    const std::string remedy =
        Allows(access.mode, kOwnerReadWrite)
            ? "run the tool as " + access.owner
            : access.owner + " can open it up again: chmod u+rw " + access.path;
    return only + ": a pseudo-terminal belongs to the user who made it; " + remedy;
  }
  return only + "; to let a group open it, add a udev rule such as SUBSYSTEM==\"tty\", KERNEL==\"" +
         access.kernelName +
         "\", GROUP=\"dialout\", MODE=\"0660\" to /etc/udev/rules.d/50-serial.rules, plug the "
         "device in again and join the group: sudo usermod -aG dialout $USER";
}

}  // namespace kestro
