/*
 * Turns a host into an IPv4 address, asking the resolver only when the text is not already a
 * dotted quad.
 */
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

#include "link/LinkOpener.h"

namespace kestro {

bool ResolveIpv4(const std::string& host, Ipv4Address& address, std::string& error) {
  if (ParseIpv4(host, address)) return true;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int r = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
  if (r != 0 || found == nullptr) {
    error = "cannot find host " + host + ": " + ::gai_strerror(r);
    return false;
  }
  // AF_INET in the hints makes this a sockaddr_in. Its address is in network order, so address[0]
  // is the first number.
  const auto* in = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  std::memcpy(address.data(), &in->sin_addr.s_addr, address.size());
  ::freeaddrinfo(found);
  return true;
}

}  // namespace kestro
