#pragma once
// The socket layer the socket link and the openers stand on. Every send uses MSG_NOSIGNAL, so a
// peer that has gone away gives an error result, never a killed process.

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "link/CMyConnect.h"
#include "link/WaitClock.h"

namespace kestro {

// Every program calls this once at start, before its first socket: on Linux it ignores SIGPIPE
// (RFCOMM sockets raise it on paths MSG_NOSIGNAL does not cover); on Windows it starts Winsock.
void PrepareSockets();

// Sends all length bytes (looping over partial sends and EINTR). Returns length, or -1 when the
// socket is invalid, closed or broken.
long SocketSend(SocketHandle socket, const std::uint8_t* bytes, std::size_t length);

// Sends every small write at once (TCP_NODELAY). A frame and its fill go out as two sends;
// with Nagle's algorithm the fill would wait for the sign's delayed acknowledgement, and the
// next request behind it. False when the option cannot be set (not a TCP socket).
bool SocketSetNoDelay(SocketHandle socket);
// Whether TCP_NODELAY is set.
bool SocketNoDelay(SocketHandle socket);

enum class Readiness { kReadable, kTimedOut, kFailed };
// Waits until the deadline for the socket to become readable (data or end of stream).
// kFailed for an invalid socket and when the wait itself fails.
Readiness SocketAwaitReadable(SocketHandle socket, const Deadline& until);

// Waits up to limit for the socket to become readable (data, end of stream or an error).
// False on time-out and on a failed wait.
bool SocketWaitReadable(SocketHandle socket, std::chrono::milliseconds limit);

// One recv of up to length bytes: the count, 0 at end of stream, -1 on an error.
long SocketReceive(SocketHandle socket, std::uint8_t* bytes, std::size_t length);

// One recv that does not wait: the count, 0 when nothing is there or at end of stream, -1 on error.
long SocketReceiveNow(SocketHandle socket, std::uint8_t* bytes, std::size_t length);

// Reads and throws away whatever has already arrived, without waiting.
void SocketDiscardInput(SocketHandle socket);

// Ends both directions of the connection without closing the socket: a thread blocked reading
// it returns. False when that fails.
bool SocketShutdown(SocketHandle socket);

// Closes the socket; false (errno set) when that fails, e.g. for kInvalidSocket.
bool CloseSocket(SocketHandle socket);

// Owns a socket and closes it when destroyed. The link never owns its socket; whoever opened
// it (the Communication page, kestro) holds one of these.
class OwnedSocket {
 public:
  OwnedSocket() = default;
  explicit OwnedSocket(SocketHandle socket) : socket_(socket) {}
  OwnedSocket(OwnedSocket&& other) noexcept : socket_(other.Release()) {}
  OwnedSocket& operator=(OwnedSocket&& other) noexcept;
  OwnedSocket(const OwnedSocket&) = delete;
  OwnedSocket& operator=(const OwnedSocket&) = delete;
  ~OwnedSocket() { Reset(); }

  SocketHandle Get() const { return socket_; }
  bool Valid() const { return socket_ != kInvalidSocket; }
  SocketHandle Release();
  void Reset(SocketHandle socket = kInvalidSocket);

 private:
  SocketHandle socket_ = kInvalidSocket;
};

}  // namespace kestro
