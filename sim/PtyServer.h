#pragma once
// The sign on a serial line: a pseudo-terminal pair whose terminal side is reachable through
// a symbolic link, as /dev/ttyS0 would be.

#include <string>

#include "sim/SignSim.h"

namespace kestro {

// Creates the pair, makes linkPath (unless empty) a symbolic link to its terminal side
// (replacing an older symbolic link, never another file), announces the terminal where the
// port list looks (SimPtyAnnouncement), prints "pty ready PATH" (the link, or the terminal)
// on standard output and serves until a stop is asked for; then withdraws the announcement
// and removes the link. baud 0: replies at full speed. Returns the process exit code.
int RunPtyServer(const std::string& linkPath, int baud, SignSim& sim);

}  // namespace kestro
