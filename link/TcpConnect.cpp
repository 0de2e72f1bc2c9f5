/*
 * Opens the TCP connection to a sign and parses the dotted quad that names it. ConnectTcp gives
 * the new descriptor to an OwnedSocket at once, so a failed connect closes it on return, and only
 * Release on the success path hands it to the caller.
 */
#include "link/TcpConnect.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "link/ConnectWithin.h"
#include "link/Socket.h"
#include "link/WaitClock.h"

namespace kestro {
SocketHandle ConnectTcp(const Ipv4Address& address, std::uint16_t port, std::string* reason,
                        std::chrono::milliseconds limit) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    // Saved first, as the printing below may change errno.
    const int error = errno;
    PrintSocketCallFailed(error);
    SetReason(reason, std::strerror(error));
    return kInvalidSocket;
  }
  OwnedSocket socket(fd);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  // The octets are already in network order and are copied unchanged, while the port needs htons:
  // 8000 is 0x1F40 and goes out as 1F 40.
  std::memcpy(&to.sin_addr.s_addr, address.data(), address.size());

  // A sign that does not answer costs at most limit.
  const int error =
      ConnectWithin(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to, Deadline(limit));
  if (error != 0) {
    SetReason(reason, ConnectErrorText(error));
    return kInvalidSocket;
  }
  SocketSetNoDelay(fd);
  SocketSend(fd, kTcpGreeting.data(), kTcpGreeting.size());
  return socket.Release();
}

bool ParseIpv4(const std::string& text, Ipv4Address& address) {
  in_addr parsed{};
  if (::inet_pton(AF_INET, text.c_str(), &parsed) != 1) return false;
  std::memcpy(address.data(), &parsed.s_addr, address.size());
  return true;
}

}  // namespace kestro
