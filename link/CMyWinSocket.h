#pragma once
// The link on a connected stream socket (TCP or Bluetooth RFCOMM). Transact: up to three
// attempts; each sends the frame, then in a second send 0x00 fill to the next multiple of 30
// bytes (1 when either send fails), then reads until the attempt's time is up: the reply delay
// plus 50 polls of 15 ms. Each recv takes up to n + 2 bytes (68 when recv fails), appends and
// scans (one byte dropped after a wrong length). A reply that never comes costs about 2.3 s.
//  - The readiness wait (the default): recv as soon as bytes arrive, from the moment the frame
//    is sent; at end of stream the attempt ends.
//  - The fixed schedule (SetFixedSchedule(true)), for a sign that needs the pause: sleep the
//    reply delay, then 50 polls, each waiting up to 15 ms for the socket to become readable.
// Before the first frame the replies still owed for earlier retried frames are let in and
// discarded, then whatever else is buffered (OwedReplies.h); destroying the link does the same.
// The socket gets TCP_NODELAY, so the fill never waits for an acknowledgement.
//
// The operations nothing in the tool calls:
//  - Send: one frame and its fill, waits for nothing; 0 or 1 (71 for a payload that does not fit).
//  - ReadReply: gathers what arrives within the time allowed, up to capacity; 0 when any byte
//    came, 66 when none, 68 on a receive error.
//  - Receive: whatever has arrived, without waiting; the count (0 for none or end of stream),
//    -1 on an error.
//  - ReadFullReply: reads until a reply whose own length field it trusts (3..598, within
//    capacity) is complete with a valid CRC; n bytes without the CRC, length = n.
//  - WaitOk: waits for a status-only reply; 0 for status 0, kLinkNotAccepted otherwise.

#include <chrono>

#include "link/CMyConnect.h"
#include "link/Exchange.h"

namespace kestro {

inline constexpr int kSocketPolls = 50;
inline constexpr int kSocketPollMs = 15;
inline constexpr long kSocketReadTooLong = 1500;

class CMyWinSocket final : public CMyConnect {
 public:
  CMyWinSocket() = default;
  CMyWinSocket(const CMyWinSocket&) = delete;
  CMyWinSocket& operator=(const CMyWinSocket&) = delete;
  ~CMyWinSocket() override;

  void SetSocket(SocketHandle socket) override;
  void SetHandle(SerialIo* handle) override;
  void SetDelay(std::int32_t milliseconds) override;
  LinkResult Send(const std::uint8_t* payload, std::int32_t length) override;
  LinkResult Transact(const std::uint8_t* payload, std::int32_t length, std::uint8_t* reply,
                      std::int32_t n) override;
  LinkResult ReadReply(std::uint8_t* buffer, std::int32_t capacity, std::int32_t& length,
                       std::int32_t timeMs) override;
  std::int32_t Receive(std::uint8_t* buffer, std::int32_t size) override;
  LinkResult ReadFullReply(std::uint8_t* buffer, std::int32_t capacity, std::int32_t& length,
                           std::int32_t timeMs) override;
  LinkResult WaitOk(std::int32_t timeMs) override;
  void Settle() override;
  bool IsOpen() const override { return socket_ != kInvalidSocket; }

  SocketHandle Socket() const { return socket_; }
  std::int32_t Delay() const { return delayMs_; }
  void SetFixedSchedule(bool fixed) { fixedSchedule_ = fixed; }

 private:
  SocketHandle socket_ = kInvalidSocket;  // not owned
  std::int32_t delayMs_ = kDefaultReplyDelayMs;
  bool fixedSchedule_ = false;
  OwedReplies owed_;
};

}  // namespace kestro
