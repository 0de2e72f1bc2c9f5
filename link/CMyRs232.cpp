/*
 * Carries the request and reply exchange over a serial port. The sending and waiting operations
 * wrap the port in a short-lived SerialWire and hand it to the shared exchange routines, which
 * write, poll and discard through it; Receive reads the port directly. The wire keeps nothing
 * between calls: the reply delay and the owed replies live in the link. The destructor settles
 * through the port, so the port must outlive the link.
 */
#include "link/CMyRs232.h"

#include "link/Exchange.h"
#include "link/WaitClock.h"

namespace kestro {
namespace {

class SerialWire final : public FrameWire {
 public:
  explicit SerialWire(SerialIo* port) : port_(port) {}

  void DiscardStale() override {
    if (port_) port_->DiscardInput();
  }

  LinkResult SendFrame(const std::uint8_t* frame, std::size_t length) override {
    if (!port_) return kLinkShortWrite;
    if (port_->Write(frame, length) == static_cast<long>(length)) return kLinkOk;
    // Asked only after a short or failed write, to tell a device that has gone from a port that
    // merely took too few bytes.
    return port_->HungUp() ? kLinkPortGone : kLinkShortWrite;
  }

  long Poll(std::uint8_t* buffer, std::size_t want) override {
    // The pause comes before the port check, so each poll takes its 10 ms even without a port.
    SleepMs(kSerialPollSleepMs);
    if (!port_) return kPollFailed;
    const long got = port_->Read(buffer, want);
    // Tested before the general failure below, which would otherwise report a vanished device as
    // an ordinary read error.
    if (got < 0 && port_->HungUp()) return kPollEnded;
    return got < 0 || got >= kSerialReadTooLong ? kPollFailed : got;
  }

 private:
  SerialIo* port_;
};

constexpr ExchangeSchedule kSerialSchedule{
    kSerialPolls, kSerialDrop, false, std::chrono::milliseconds(kSerialPollSleepMs), kLinkPortGone};

}  // namespace

CMyRs232::~CMyRs232() {
  Settle();
}

void CMyRs232::Settle() {
  SerialWire wire(port_);
  owed_.Settle(wire);
}

// Ignored: this link talks only through the port given to SetHandle.
void CMyRs232::SetSocket(SocketHandle) {}
void CMyRs232::SetHandle(SerialIo* handle) {
  port_ = handle;
}
void CMyRs232::SetDelay(std::int32_t milliseconds) {
  delayMs_ = milliseconds;
}

LinkResult CMyRs232::Send(const std::uint8_t* payload, std::int32_t length) {
  SerialWire wire(port_);
  return SendRequest(wire, payload, length);
}

LinkResult CMyRs232::Transact(const std::uint8_t* payload, std::int32_t length, std::uint8_t* reply,
                              std::int32_t n) {
  SerialWire wire(port_);
  return RunTransact(wire, kSerialSchedule, delayMs_, owed_, payload, length, reply, n);
}

LinkResult CMyRs232::ReadReply(std::uint8_t* buffer, std::int32_t capacity, std::int32_t& length,
                               std::int32_t timeMs) {
  SerialWire wire(port_);
  return GatherFor(wire, buffer, capacity, length, timeMs);
}

std::int32_t CMyRs232::Receive(std::uint8_t* buffer, std::int32_t size) {
  // This read bypasses SerialWire and its test for a missing port, so the test is repeated here. A
  // negative size would become a huge count in the cast to size_t.
  if (!port_ || buffer == nullptr || size < 0) return -1;
  return static_cast<std::int32_t>(port_->Read(buffer, static_cast<std::size_t>(size)));
}

LinkResult CMyRs232::ReadFullReply(std::uint8_t* buffer, std::int32_t capacity,
                                   std::int32_t& length, std::int32_t timeMs) {
  SerialWire wire(port_);
  return ReadFullReplyFor(wire, kSerialDrop, buffer, capacity, length, timeMs);
}

LinkResult CMyRs232::WaitOk(std::int32_t timeMs) {
  SerialWire wire(port_);
  return WaitOkFor(wire, kSerialDrop, timeMs);
}

}  // namespace kestro
