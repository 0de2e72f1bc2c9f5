#pragma once
// The connection options every kestro command shares, and opening them the way the
// Communication page opens its links:
//   --tcp HOST[:PORT]    IPv4, port 8000 when none is given, connect limit 10 s, then "hello"
//   --serial DEVICE      opened exclusively, 57600 8E1 raw, DTR raised
//   --bluetooth ADDRESS  RFCOMM to the device's serial-port service, connect limit 10 s
//   --delay MS           the serial link's reply delay, 0..10000 (default 50, as on the page)
//   --fixed-schedule     the socket link sleeps its reply delay and polls, for a sign that needs
//                        the pause, instead of reading as soon as bytes arrive

#include <CLI/CLI.hpp>
#include <cstdint>
#include <optional>
#include <string>

#include "link/LinkOpener.h"

namespace kestro::cli {

struct ConnectionOptions {
  std::string tcp;        // HOST[:PORT]
  std::string serial;     // device path
  std::string bluetooth;  // "00:12:6f:0a:bc:de"
  std::int32_t delayMs = kDefaultSerialDelayMs;
  bool fixedSchedule = false;
};

void AddConnectionOptions(CLI::App& app, ConnectionOptions& options);

// "HOST[:PORT]" taken apart (ParseTcpTarget in link/LinkOpener.h).
struct TcpTarget {
  Ipv4Address address{};
  std::uint16_t port = kDefaultTcpPort;
};
std::optional<TcpTarget> ParseTcpTarget(const std::string& text, std::string& error);

// The link the options name. Nothing, with error set to one line, when they name none or a bad
// address ("--tcp: bad port '8o' (1..65535)").
std::optional<LinkDescription> DescribeConnection(const ConnectionOptions& options,
                                                  std::string& error);

// Opens the connection the options name (OpenLinkTo). Nothing, with error set to one line naming
// what could not be opened and why, on failure.
std::optional<OpenLink> OpenConnection(const ConnectionOptions& options, std::string& error);

}  // namespace kestro::cli
