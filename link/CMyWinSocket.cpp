/*
 * Carries the request and reply exchange over a connected stream socket. The sending and waiting
 * operations wrap the handle in a temporary SocketWire and pass it to the shared exchange
 * routines; Receive goes to the socket directly. Transact also picks one of two schedules, while
 * the reply delay and the owed replies stay in the link between calls. The destructor settles
 * through the handle but leaves the socket open for its owner to close.
 */
#include "link/CMyWinSocket.h"

#include <array>

#include "link/CommandFrame.h"
#include "link/Exchange.h"
#include "link/Socket.h"

namespace kestro {
namespace {

class SocketWire final : public FrameWire {
 public:
  explicit SocketWire(SocketHandle socket) : socket_(socket) {}

  void DiscardStale() override { SocketDiscardInput(socket_); }

  LinkResult SendFrame(const std::uint8_t* frame, std::size_t length) override {
    if (SocketSend(socket_, frame, length) != static_cast<long>(length)) return kLinkSendFailed;
    // One unit of zeros is enough for any fill, which is at most 29 bytes: a 19-byte frame is
    // followed by 11, a 30-byte frame by none.
    static constexpr std::array<std::uint8_t, kSocketFillUnit> kFill{};
    const std::size_t fill = SocketFillLength(length);
    if (fill > 0 && SocketSend(socket_, kFill.data(), fill) != static_cast<long>(fill))
      return kLinkSendFailed;
    return kLinkOk;
  }

  // A failed wait counts as an empty poll; end of stream adds nothing.
  long Poll(std::uint8_t* buffer, std::size_t want) override {
    if (!SocketWaitReadable(socket_, std::chrono::milliseconds(kSocketPollMs))) return 0;
    const long got = SocketReceive(socket_, buffer, want);
    return got < 0 || got >= kSocketReadTooLong ? kPollFailed : got;
  }

  long ReadWhenReady(std::uint8_t* buffer, std::size_t want, const Deadline& until) override {
    switch (SocketAwaitReadable(socket_, until)) {
      case Readiness::kTimedOut:
        return 0;
      case Readiness::kFailed:
        // Unlike in Poll, a failed wait is not an empty read here: it may return at once, and
        // reporting 0 could have the caller ask again without any pause.
        return kPollEnded;
      case Readiness::kReadable:
        break;
    }
    const long got = SocketReceive(socket_, buffer, want);
    // After the peer has closed, the socket stays readable and each receive gives 0 immediately,
    // so the end must be told apart from a time-out, which also yields no bytes.
    if (got == 0) return kPollEnded;
    return got < 0 || got >= kSocketReadTooLong ? kPollFailed : got;
  }

 private:
  SocketHandle socket_;
};

// Fifty polls of up to 15 ms allow at most 750 ms of waiting on top of the reply delay.
constexpr ExchangeSchedule kFixedSchedule{
    kSocketPolls, kSocketDrop, false, std::chrono::milliseconds(kSocketPollMs), {}};
// Differs from kFixedSchedule only in the flag that turns on the readiness wait.
constexpr ExchangeSchedule kReadinessSchedule{
    kSocketPolls, kSocketDrop, true, std::chrono::milliseconds(kSocketPollMs), {}};

}  // namespace

CMyWinSocket::~CMyWinSocket() {
  Settle();
}

void CMyWinSocket::SetSocket(SocketHandle socket) {
  socket_ = socket;
  // Passing kInvalidSocket just detaches the link, so there is no socket to set the option on.
  if (socket_ != kInvalidSocket) SocketSetNoDelay(socket_);
}

void CMyWinSocket::Settle() {
  SocketWire wire(socket_);
  owed_.Settle(wire);
}
void CMyWinSocket::SetHandle(SerialIo*) {}
void CMyWinSocket::SetDelay(std::int32_t milliseconds) {
  delayMs_ = milliseconds;
}

LinkResult CMyWinSocket::Send(const std::uint8_t* payload, std::int32_t length) {
  SocketWire wire(socket_);
  return SendRequest(wire, payload, length);
}

LinkResult CMyWinSocket::Transact(const std::uint8_t* payload, std::int32_t length,
                                  std::uint8_t* reply, std::int32_t n) {
  SocketWire wire(socket_);
  // The schedule is chosen on each call, so SetFixedSchedule takes effect with the next Transact.
  return RunTransact(wire, fixedSchedule_ ? kFixedSchedule : kReadinessSchedule, delayMs_, owed_,
                     payload, length, reply, n);
}

LinkResult CMyWinSocket::ReadReply(std::uint8_t* buffer, std::int32_t capacity,
                                   std::int32_t& length, std::int32_t timeMs) {
  SocketWire wire(socket_);
  return GatherFor(wire, buffer, capacity, length, timeMs);
}

std::int32_t CMyWinSocket::Receive(std::uint8_t* buffer, std::int32_t size) {
  // A negative size must be refused before the cast to size_t would make it a huge count.
  if (buffer == nullptr || size < 0) return -1;
  return static_cast<std::int32_t>(
      SocketReceiveNow(socket_, buffer, static_cast<std::size_t>(size)));
}

LinkResult CMyWinSocket::ReadFullReply(std::uint8_t* buffer, std::int32_t capacity,
                                       std::int32_t& length, std::int32_t timeMs) {
  SocketWire wire(socket_);
  return ReadFullReplyFor(wire, kSocketDrop, buffer, capacity, length, timeMs);
}

LinkResult CMyWinSocket::WaitOk(std::int32_t timeMs) {
  SocketWire wire(socket_);
  return WaitOkFor(wire, kSocketDrop, timeMs);
}

}  // namespace kestro
