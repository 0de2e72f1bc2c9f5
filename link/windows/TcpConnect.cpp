/*
 * Opens a TCP connection to an IPv4 address within a time limit, and parses such addresses from
 * text. ConnectTcp connects the new socket, turns on no-delay and sends the greeting before it
 * hands the socket to the caller, who owns it from then on.
 */
#include "link/TcpConnect.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstring>

#include "link/ConnectWithin.h"
#include "link/Socket.h"
#include "link/WaitClock.h"
#include "link/windows/WinText.h"
#include "link/windows/Winsock.h"

namespace kestro {

SocketHandle ConnectTcp(const Ipv4Address& address, std::uint16_t port, std::string* reason,
                        std::chrono::milliseconds limit) {
  const SOCKET s = StartWinsock() ? ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                                                 WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT)
                                  : INVALID_SOCKET;
  if (s == INVALID_SOCKET) {
    // Read before any other call can change it. StartWinsock sets it too, so both ways to fail end
    // here.
    const int error = ::WSAGetLastError();
    PrintSocketCallFailed(error);
    SetReason(reason, SystemErrorText(static_cast<unsigned long>(error)));
    return kInvalidSocket;
  }
  OwnedSocket socket(HandleToInt(s));
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = ::htons(port);
  // The address bytes are already in network order, so they are copied as they stand; only the
  // port needs htons.
  std::memcpy(&to.sin_addr.s_addr, address.data(), address.size());

  // A sign that does not answer costs at most limit.
  const int error = ConnectWithin(socket.Get(), reinterpret_cast<const sockaddr*>(&to), sizeof to,
                                  Deadline(limit));
  if (error != 0) {
    SetReason(reason, ConnectErrorText(error));
    return kInvalidSocket;
  }
  SocketSetNoDelay(socket.Get());
  SocketSend(socket.Get(), kTcpGreeting.data(), kTcpGreeting.size());
  return socket.Release();
}

bool ParseIpv4(const std::string& text, Ipv4Address& address) {
  in_addr parsed{};
  // inet_pton gives 1 only for a well-formed address; otherwise address keeps its old value.
  if (::inet_pton(AF_INET, text.c_str(), &parsed) != 1) return false;
  std::memcpy(address.data(), &parsed.s_addr, address.size());
  return true;
}

}  // namespace kestro
