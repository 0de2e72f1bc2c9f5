#pragma once
// The link between the tool and the sign. One interface, two implementations: CMyRs232 on a
// serial port and CMyWinSocket on a connected stream socket (TCP or Bluetooth RFCOMM).
// The operations stand in slot order. A link never opens or closes what it is given:
// destroying it settles the replies still owed (Settle) and frees only the link. Operations never
// throw; they return a LinkResult.

#include <cstdint>

#include "link/LinkResult.h"
#include "link/SerialIo.h"

namespace kestro {

using SocketHandle = int;
inline constexpr SocketHandle kInvalidSocket = -1;

class CMyConnect {
 public:
  virtual ~CMyConnect() = default;

  virtual void SetSocket(SocketHandle socket) = 0;
  virtual void SetHandle(SerialIo* handle) = 0;
  virtual void SetDelay(std::int32_t milliseconds) = 0;

  // Sends one request frame (with its fill on a socket) and waits for nothing.
  virtual LinkResult Send(const std::uint8_t* payload, std::int32_t length) = 0;

  // Sends the payload as a frame and waits for a reply of length n; up to three attempts.
  // On 0 the first n bytes of reply hold the reply (length, status, body). reply must hold n
  // bytes; a payload above 590 bytes or an n outside 3..598 is refused with
  // kLinkRequestRefused before anything is sent.
  virtual LinkResult Transact(const std::uint8_t* payload, std::int32_t length, std::uint8_t* reply,
                              std::int32_t n) = 0;

  virtual LinkResult ReadReply(std::uint8_t* buffer, std::int32_t capacity, std::int32_t& length,
                               std::int32_t timeMs) = 0;
  virtual std::int32_t Receive(std::uint8_t* buffer, std::int32_t size) = 0;
  virtual LinkResult ReadFullReply(std::uint8_t* buffer, std::int32_t capacity,
                                   std::int32_t& length, std::int32_t timeMs) = 0;
  virtual LinkResult WaitOk(std::int32_t timeMs) = 0;

  // Our own, after the slots: lets the replies the sign still owes for retried frames arrive
  // and discards them (up to one attempt's wait and a margin), so that neither the next request
  // nor the next program on the same line takes them. Links settle when destroyed; call it
  // before closing what the link works on.
  virtual void Settle() {}

  // Our own: whether the link has something to talk through. A link made after a failed open,
  // or kept after Disconnect closed its socket, has not; its requests fail. A link that knows
  // nothing of a port or socket (a test's) says true.
  virtual bool IsOpen() const { return true; }
};

}  // namespace kestro
