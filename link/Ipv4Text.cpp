/*
 * Formats an IPv4 address as dotted decimal text.
 */
#include <cstdio>

#include "link/TcpConnect.h"

namespace kestro {

std::string FormatIpv4(const Ipv4Address& address) {
  // 15 characters at most, plus the terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", address[0], address[1], address[2], address[3]);
  return text;
}

}  // namespace kestro
