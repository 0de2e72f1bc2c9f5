#pragma once
// What the TCP and the pseudo-terminal loops share: serving one open stream until the peer
// goes or a stop is asked for, and sending each reply as its Delivery says (latency, split,
// and the line speed of a serial port when --baud is given).

#include "sim/SignSim.h"

namespace kestro {

enum class StreamKind { kSocket, kTerminal };

enum class StreamEnd { kPeerGone, kStopped };

// fd must be non-blocking. baud 0 sends at full speed.
StreamEnd ServeStream(int fd, StreamKind kind, SignSim& sim, int baud);

// Seconds since 1970 by the host's clock.
SignSeconds HostNow();

}  // namespace kestro
