#pragma once
// Opening the Bluetooth connection to a sign, as the Communication page and kestro do: a kernel
// RFCOMM stream socket to the device's serial-port service. The link on it is a CMyWinSocket,
// sending and reading exactly as on TCP.

#include <chrono>
#include <string>

#include "link/BthAddress.h"
#include "link/CMyConnect.h"
#include "link/TcpConnect.h"

namespace kestro {

// Creates an RFCOMM stream socket, asks the device's SDP server on which channel its
// serial-port service listens, and connects to that channel; all within limit (the same 10 s as
// TCP). Returns the socket, in blocking mode, for the caller to own. kInvalidSocket on failure,
// with reason set to what went wrong (on a machine without a Bluetooth stack, that it has none).
// When socket() itself fails, the "=CRITICAL=" diagnostic line goes to stdout.
SocketHandle ConnectBluetooth(BthAddress address, std::string* reason = nullptr,
                              std::chrono::milliseconds limit = kConnectLimit);

}  // namespace kestro
