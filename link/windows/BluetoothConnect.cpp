#include "link/BluetoothConnect.h"

#include <winsock2.h>
// After winsock2.h:
#include <ws2bth.h>

#include "link/ConnectWithin.h"
#include "link/Socket.h"
#include "link/WaitClock.h"
#include "link/windows/WinText.h"
#include "link/windows/Winsock.h"

// Windows asks the device's SDP server itself: a connect to the serial-port service class with
// no channel finds the channel first.

namespace kestro {
namespace {

// {00001101-0000-1000-8000-00805F9B34FB}, the serial-port service class.
constexpr GUID kSerialPortService{
    0x00001101, 0x0000, 0x1000, {0x80, 0x00, 0x00, 0x80, 0x5F, 0x9B, 0x34, 0xFB}};

}  // namespace

SocketHandle ConnectBluetooth(BthAddress address, std::string* reason,
                              std::chrono::milliseconds limit) {
  const SOCKET s = StartWinsock() ? ::socket(AF_BTH, SOCK_STREAM, BTHPROTO_RFCOMM) : INVALID_SOCKET;
  if (s == INVALID_SOCKET) {
    const int error = ::WSAGetLastError();
    PrintSocketCallFailed(error);
    SetReason(reason,
              error == WSAEAFNOSUPPORT || error == WSAEPROTONOSUPPORT || error == WSAESOCKTNOSUPPORT
                  ? "this computer has no Bluetooth stack"
                  : SystemErrorText(static_cast<unsigned long>(error)));
    return kInvalidSocket;
  }
  OwnedSocket socket(HandleToInt(s));
  SOCKADDR_BTH to{};
  to.addressFamily = AF_BTH;
  to.btAddr = address;
  to.serviceClassId = kSerialPortService;
  to.port = 0;  // any: the channel the service class has
  const int error = ConnectWithin(socket.Get(), reinterpret_cast<const sockaddr*>(&to), sizeof to,
                                  Deadline(limit));
  if (error != 0) {
    SetReason(reason, ConnectErrorText(error));
    return kInvalidSocket;
  }
  return socket.Release();
}

}  // namespace kestro
