#include "sim/PtyServer.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "link/SimPtyAnnouncement.h"
#include "sim/StopSignal.h"
#include "sim/Transport.h"

namespace kestro {

int RunPtyServer(const std::string& linkPath, int baud, SignSim& sim) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    std::fprintf(stderr, "kestro-sim: no pseudo-terminal: %s\n", std::strerror(errno));
    return 1;
  }
  const std::string terminal = ptsname(master);
  // Held open for the whole run: the pair lives on while programs open and close their side,
  // and the line is raw before the first of them arrives.
  const int held = open(terminal.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios settings{};
  if (held < 0 || tcgetattr(held, &settings) != 0) {
    std::fprintf(stderr, "kestro-sim: cannot open %s: %s\n", terminal.c_str(),
                 std::strerror(errno));
    close(master);
    return 1;
  }
  cfmakeraw(&settings);
  settings.c_iflag &= ~(IXON | IXOFF | IXANY);
  tcsetattr(held, TCSANOW, &settings);

  namespace fs = std::filesystem;
  std::error_code ec;
  if (!linkPath.empty() && fs::is_symlink(fs::symlink_status(linkPath, ec))) {
    fs::remove(linkPath, ec);
  }
  if (!linkPath.empty()) fs::create_symlink(terminal, linkPath, ec);
  if (ec) {
    std::fprintf(stderr, "kestro-sim: cannot make %s a link to %s: %s\n", linkPath.c_str(),
                 terminal.c_str(), ec.message().c_str());
    close(held);
    close(master);
    return 1;
  }
  // Without it the pseudo-terminal still works; it is only missing from the port list.
  SimPtyAnnouncement announcement;
  std::string why;
  const bool announced = announcement.Announce(SimPtyFolder(), terminal, why);
  if (!announced) std::fprintf(stderr, "kestro-sim: not in the port list: %s\n", why.c_str());
  std::printf("pty ready %s\n", linkPath.empty() ? terminal.c_str() : linkPath.c_str());
  if (announced) {
    std::printf("in the port list as %s, a simulated sign (%s)\n", terminal.c_str(),
                announcement.Path().c_str());
  }
  std::fflush(stdout);

  sim.Connected(false);
  const StreamEnd end = ServeStream(master, StreamKind::kTerminal, sim, baud);
  // Gone from the list before the terminal closes, so its number is never offered again.
  announcement.Withdraw();
  if (!linkPath.empty()) fs::remove(linkPath, ec);
  close(held);
  close(master);
  if (end != StreamEnd::kStopped) {
    std::fprintf(stderr, "kestro-sim: the pseudo-terminal failed\n");
    return 1;
  }
  return 0;
}

}  // namespace kestro
