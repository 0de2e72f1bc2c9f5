#pragma once
// Qt's D-Bus thread ends a moment after the statics that stop it: its QThread reports finished,
// then the thread frees its own data on the way out. The leak checker of a sanitized build runs
// when the process exits; if it runs in that moment it reports the thread's data as leaked and the
// program exits with a failure (seen under load, in tests that run `kestro bluetooth`).
//
// Call it before the process opens its first bus: from then on, in a build with the leak checker,
// the exit waits (kBusThreadExitWaitMs at most) until the process's other threads are gone. In
// other builds it does nothing.

namespace kestro {

inline constexpr int kBusThreadExitWaitMs = 500;

void LetTheBusThreadEndBeforeTheLeakCheck();

}  // namespace kestro
