/*
 * Turns a host name into an IPv4 address. Text that ParseIpv4 accepts returns at once, before
 * StartWinsock and the lookup.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstring>

#include "link/LinkOpener.h"
#include "link/windows/WinText.h"
#include "link/windows/Winsock.h"

namespace kestro {

bool ResolveIpv4(const std::string& host, Ipv4Address& address, std::string& error) {
  if (ParseIpv4(host, address)) return true;
  if (!StartWinsock()) {
    error = "cannot find host " + host + ": " + SystemErrorText(::WSAGetLastError());
    return false;
  }
  ADDRINFOW hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  ADDRINFOW* found = nullptr;
  const int r = ::GetAddrInfoW(Utf16Of(host).c_str(), nullptr, &hints, &found);
  if (r != 0 || found == nullptr) {
    error = "cannot find host " + host + ": " + SystemErrorText(static_cast<unsigned long>(r));
    return false;
  }
  // The hints ask for AF_INET only, which makes this cast valid. The first address found is used,
  // and it must be copied before the list is freed.
  const auto* in = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  std::memcpy(address.data(), &in->sin_addr.s_addr, address.size());
  ::FreeAddrInfoW(found);
  return true;
}

}  // namespace kestro
