#pragma once
// Stops a child process the tests started: sends it signal, waits for it to end, and kills it
// when it has not ended within limit (a hung child never hangs the test).

#include <sys/types.h>

#include <chrono>

namespace kestro::test {

// The child's exit code; -1 when a signal ended it, it had to be killed, or it was not ours.
int StopChild(pid_t pid, int signal, std::chrono::milliseconds limit);

}  // namespace kestro::test
