#pragma once
// The link on a serial port. Transact: up to three attempts; each writes the whole frame in one
// write (67 when the port takes fewer bytes), sleeps the reply delay, then polls 20 times: sleep
// 10 ms, read up to n + 2 bytes with the port's time-outs (68 when a read returns 600 bytes or
// more, or fails), append, scan (two bytes dropped after a wrong length). A device that has gone
// away gives kLinkPortGone. Before the first frame the replies still owed for earlier retried
// frames are let in and discarded, then whatever else is buffered (OwedReplies.h); destroying
// the link does the same, so the next program on the line does not meet them. A status-only
// reply that never comes costs about four seconds.
//
// The operations nothing in the tool calls:
//  - Send: writes one frame, waits for nothing; 0 or 67 (71 for a payload that does not fit).
//  - ReadReply: gathers what arrives within the time allowed, up to capacity; 0 when any byte
//    came, 66 when none, 68 on a read error.
//  - Receive: one read with the port's time-outs; the count, -1 on an error or without a port.
//  - ReadFullReply: reads until a reply whose own length field it trusts (3..598, within
//    capacity) is complete with a valid CRC; n bytes without the CRC, length = n.
//  - WaitOk: waits for a status-only reply; 0 for status 0, kLinkNotAccepted otherwise.

#include "link/CMyConnect.h"
#include "link/Exchange.h"

namespace kestro {

inline constexpr int kSerialPolls = 20;
inline constexpr int kSerialPollSleepMs = 10;
inline constexpr long kSerialReadTooLong = 600;  // a read this long ends the attempt with 68

class CMyRs232 final : public CMyConnect {
 public:
  CMyRs232() = default;
  CMyRs232(const CMyRs232&) = delete;
  CMyRs232& operator=(const CMyRs232&) = delete;
  ~CMyRs232() override;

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
  bool IsOpen() const override { return port_ != nullptr; }

  std::int32_t Delay() const { return delayMs_; }

 private:
  SerialIo* port_ = nullptr;  // not owned
  std::int32_t delayMs_ = kDefaultReplyDelayMs;
  OwedReplies owed_;
};

}  // namespace kestro
