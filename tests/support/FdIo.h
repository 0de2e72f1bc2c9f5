#pragma once
// Reading and writing a test peer's end (pty master, socket) with a time limit, so that a peer
// thread never hangs a test. No sleeps: every wait is poll() on the descriptor.

#include <chrono>
#include <cstddef>

#include "link/Bytes.h"

namespace kestro::test {

inline constexpr std::chrono::milliseconds kPeerWait{10000};  // far above any exchange

// Returns once count bytes have arrived, the peer closed, or limit passed: what arrived.
Bytes ReadUpTo(int fd, std::size_t count, std::chrono::milliseconds limit = kPeerWait);

// Whatever is readable now, without waiting.
Bytes ReadAvailable(int fd);

// Writes all bytes (send with MSG_NOSIGNAL on a socket); false when that fails.
bool WriteAll(int fd, const Bytes& bytes);
bool WriteHex(int fd, const char* hex);

}  // namespace kestro::test
