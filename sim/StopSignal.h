#pragma once
// SIGINT and SIGTERM end the simulator cleanly: the handler writes to a pipe that every wait of
// the transports polls, so a wait returns at once instead of being cut short at random.

#include <chrono>

namespace kestro {

// Installs the handlers (once) and ignores SIGPIPE. False when the pipe cannot be made.
bool InstallStopSignal();

// The read end to poll; readable once a stop was asked for.
int StopSignalFd();

bool StopRequested();

// Waits up to ms milliseconds; false when a stop was asked for first.
bool WaitUnlessStopped(int ms);

// Waits until the steady clock reaches when, to the microsecond; false when a stop was asked for
// first.
bool WaitUntilUnlessStopped(std::chrono::steady_clock::time_point when);

}  // namespace kestro
