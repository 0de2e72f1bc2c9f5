#pragma once
// The connection options every kestro command shares, and opening them the way the
// Communication page opens its links:
//   --tcp HOST[:PORT]    IPv4, port 8000 when none is given, connect limit 10 s, then "hello"
//   --serial DEVICE      opened exclusively, 57600 8E1 raw, DTR raised
//   --bluetooth ADDRESS  RFCOMM to the device's serial-port service, connect limit 10 s
//   --delay MS           the serial link's reply delay, 0..10000 (default 50, the page's default)
//   --fixed-schedule     the socket link sleeps its reply delay and polls, for a sign that needs
//                        the pause, instead of reading as soon as bytes arrive

#include <CLI/CLI.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "link/CMyConnect.h"
#include "link/SerialPort.h"
#include "link/Socket.h"
#include "link/TcpConnect.h"

namespace kestro::cli {

inline constexpr std::int32_t kSerialDelayDefaultMs = 50;
inline constexpr std::int32_t kSerialDelayMaxMs = 10000;

struct ConnectionOptions {
  std::string tcp;        // HOST[:PORT]
  std::string serial;     // device path
  std::string bluetooth;  // "00:12:6f:0a:bc:de"
  std::int32_t delayMs = kSerialDelayDefaultMs;
  bool fixedSchedule = false;
};

void AddConnectionOptions(CLI::App& app, ConnectionOptions& options);

// "HOST[:PORT]" taken apart; HOST is a dotted quad or a name with an IPv4 address.
struct TcpTarget {
  Ipv4Address address{};
  std::uint16_t port = kDefaultTcpPort;
};
std::optional<TcpTarget> ParseTcpTarget(const std::string& text, std::string& error);

// An open link and what it works on. Members go in reverse order, so the link is gone before
// its port or socket closes.
struct OpenLink {
  std::unique_ptr<SerialPort> port;
  OwnedSocket socket;
  std::unique_ptr<CMyConnect> link;
};

// Opens the connection the options name. Nothing, with error set to one line naming what could
// not be opened and why, on failure.
std::optional<OpenLink> OpenConnection(const ConnectionOptions& options, std::string& error);

}  // namespace kestro::cli
