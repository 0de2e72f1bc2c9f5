#include "link/BluetoothConnect.h"

#include <bluetooth/bluetooth.h>
#include <bluetooth/l2cap.h>
#include <bluetooth/rfcomm.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "link/ConnectWithin.h"
#include "link/SdpSerialPort.h"
#include "link/Socket.h"
#include "link/WaitClock.h"

namespace kestro {
namespace {

// An SDP answer that needs more parts than this is not a sign's.
constexpr int kSdpMaxParts = 32;
constexpr std::size_t kSdpMaxPdu = 4096;

bdaddr_t ToBdaddr(BthAddress address) {
  bdaddr_t b{};
  for (int i = 0; i < 6; ++i) b.b[i] = static_cast<std::uint8_t>(address >> (8 * i));
  return b;
}

std::string SocketFailureText(int error) {
  // Without the kernel's Bluetooth support there is no such address family.
  if (error == EAFNOSUPPORT || error == EPROTONOSUPPORT) {
    return std::string("this machine has no Bluetooth stack (") + std::strerror(error) + ")";
  }
  return std::strerror(error);
}

// Waits for one PDU on the SDP socket until deadline; its size, or -1 with error set.
long ReceivePdu(int fd, std::uint8_t* buffer, std::size_t capacity, const Deadline& deadline,
                std::string& error) {
  pollfd p{fd, POLLIN, 0};
  for (;;) {
    const timespec left = deadline.Left();
    const int r = ::ppoll(&p, 1, &left, nullptr);
    if (r > 0) break;
    if (r == 0) {
      error = "timed out";
      return -1;
    }
    if (errno != EINTR) {
      error = std::strerror(errno);
      return -1;
    }
  }
  const long got = SocketReceive(fd, buffer, capacity);
  if (got <= 0) error = got == 0 ? "the device closed the connection" : std::strerror(errno);
  return got > 0 ? got : -1;
}

// The RFCOMM channel of the device's serial-port service, asked of its SDP server; 0 with
// error set when there is none or the question fails.
std::uint8_t FindSerialPortChannel(BthAddress address, const Deadline& deadline,
                                   std::string& error) {
  const int fd = ::socket(AF_BLUETOOTH, SOCK_SEQPACKET | SOCK_CLOEXEC, BTPROTO_L2CAP);
  if (fd < 0) {
    error = SocketFailureText(errno);
    return 0;
  }
  OwnedSocket sdp(fd);
  sockaddr_l2 to{};
  to.l2_family = AF_BLUETOOTH;
  to.l2_psm = htobs(kSdpPsm);
  to.l2_bdaddr = ToBdaddr(address);
  const int connectError =
      ConnectWithin(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to, deadline);
  if (connectError != 0) {
    error = ConnectErrorText(connectError);
    return 0;
  }

  Bytes lists;
  Bytes continuation;
  std::uint8_t pdu[kSdpMaxPdu];
  for (int part = 0; part < kSdpMaxParts; ++part) {
    const auto transaction = static_cast<std::uint16_t>(part + 1);
    const Bytes query = BuildSerialPortQuery(transaction, continuation);
    if (SocketSend(fd, query.data(), query.size()) < 0) {
      error = std::strerror(errno);
      return 0;
    }
    const long got = ReceivePdu(fd, pdu, sizeof pdu, deadline, error);
    if (got < 0) return 0;
    SdpAnswerPart answer = ParseSdpAnswer(pdu, static_cast<std::size_t>(got), transaction);
    if (!answer.ok) {
      error = answer.error;
      return 0;
    }
    lists.insert(lists.end(), answer.attributeLists.begin(), answer.attributeLists.end());
    if (answer.continuation.empty()) {
      const std::uint8_t channel = FindRfcommChannel(lists);
      if (channel == 0) error = "the device offers no serial-port service";
      return channel;
    }
    continuation = std::move(answer.continuation);
  }
  error = "the device's SDP answer does not end";
  return 0;
}

}  // namespace

SocketHandle ConnectBluetooth(BthAddress address, std::string* reason,
                              std::chrono::milliseconds limit) {
  const int fd = ::socket(AF_BLUETOOTH, SOCK_STREAM | SOCK_CLOEXEC, BTPROTO_RFCOMM);
  if (fd < 0) {
    const int error = errno;
    PrintSocketCallFailed(error);
    SetReason(reason, SocketFailureText(error));
    return kInvalidSocket;
  }
  OwnedSocket socket(fd);
  // The minimum MTU and MTU options of the Windows RFCOMM socket have no Linux counterpart; the
  // kernel negotiates the frame size itself.

  const Deadline deadline(limit);
  std::string error;
  const std::uint8_t channel = FindSerialPortChannel(address, deadline, error);
  if (channel == 0) {
    SetReason(reason, "serial-port service not found: " + error);
    return kInvalidSocket;
  }
  sockaddr_rc to{};
  to.rc_family = AF_BLUETOOTH;
  to.rc_bdaddr = ToBdaddr(address);
  to.rc_channel = channel;
  const int connectError =
      ConnectWithin(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to, deadline);
  if (connectError != 0) {
    SetReason(reason, ConnectErrorText(connectError));
    return kInvalidSocket;
  }
  return socket.Release();
}

}  // namespace kestro
