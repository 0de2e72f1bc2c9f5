#pragma once
// Opening the TCP connection to a sign, as the Communication page and kestro do. Bluetooth's
// ConnectBluetooth stands beside it with the same shape.

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

#include "link/CMyConnect.h"

namespace kestro {

using Ipv4Address = std::array<std::uint8_t, 4>;  // first octet first, as on the wire

inline constexpr std::uint16_t kDefaultTcpPort = 8000;
inline constexpr std::chrono::milliseconds kConnectLimit{10000};
// Sent once right after connecting; the sign's answer to it is not read.
inline constexpr std::array<std::uint8_t, 6> kTcpGreeting{'h', 'e', 'l', 'l', 'o', 0x00};

// Connects an IPv4 stream socket to address:port within limit, sets TCP_NODELAY, then sends
// kTcpGreeting (its result is not examined) and returns the socket, in blocking mode, for the
// caller to own. kInvalidSocket on failure, with reason set to what went wrong
// ("Connection refused", "timed out"). When socket() itself fails, the "=CRITICAL=" diagnostic line
// goes to stdout.
SocketHandle ConnectTcp(const Ipv4Address& address, std::uint16_t port,
                        std::string* reason = nullptr,
                        std::chrono::milliseconds limit = kConnectLimit);

// "192.168.2.1".
std::string FormatIpv4(const Ipv4Address& address);

// A dotted quad ("192.168.2.1"); false for anything else.
bool ParseIpv4(const std::string& text, Ipv4Address& address);

}  // namespace kestro
