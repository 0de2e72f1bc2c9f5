#include "cli/Connection.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <filesystem>

#include "link/BluetoothConnect.h"
#include "link/CMyRs232.h"
#include "link/CMyWinSocket.h"

namespace kestro::cli {
namespace {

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
  const auto* in = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  std::memcpy(address.data(), &in->sin_addr.s_addr, address.size());
  ::freeaddrinfo(found);
  return true;
}

std::unique_ptr<CMyConnect> MakeSocketLink(SocketHandle socket, const ConnectionOptions& options) {
  auto link = std::make_unique<CMyWinSocket>();
  link->SetSocket(socket);
  link->SetFixedSchedule(options.fixedSchedule);
  return link;
}

std::optional<OpenLink> OpenTcp(const ConnectionOptions& options, std::string& error) {
  const auto target = ParseTcpTarget(options.tcp, error);
  if (!target) return std::nullopt;
  std::string reason;
  OpenLink open;
  open.socket.Reset(ConnectTcp(target->address, target->port, &reason));
  if (!open.socket.Valid()) {
    error = "cannot connect to " + FormatIpv4(target->address) + " port " +
            std::to_string(target->port) + ": " + reason;
    return std::nullopt;
  }
  open.link = MakeSocketLink(open.socket.Get(), options);
  return open;
}

std::optional<OpenLink> OpenSerial(const ConnectionOptions& options, std::string& error) {
  std::string reason;
  OpenLink open;
  open.port = SerialPort::Open(options.serial, &reason);
  if (!open.port) {
    error = "cannot open " + options.serial + ": " + reason;
    // A mistyped or unplugged device: say where the names are.
    std::error_code ec;
    if (!std::filesystem::exists(options.serial, ec)) error += " (kestro ports lists the devices)";
    return std::nullopt;
  }
  open.link = std::make_unique<CMyRs232>();
  open.link->SetHandle(open.port.get());
  open.link->SetDelay(options.delayMs);
  return open;
}

std::optional<OpenLink> OpenBluetooth(const ConnectionOptions& options, std::string& error) {
  BthAddress address = 0;
  if (!ParseBthAddress(options.bluetooth, address)) {
    error =
        "--bluetooth: bad address '" + options.bluetooth + "' (six hex pairs, 00:12:6f:0a:bc:de)";
    return std::nullopt;
  }
  std::string reason;
  OpenLink open;
  open.socket.Reset(ConnectBluetooth(address, &reason));
  if (!open.socket.Valid()) {
    error = "cannot connect to " + FormatBthAddress(address) + ": " + reason;
    return std::nullopt;
  }
  open.link = MakeSocketLink(open.socket.Get(), options);
  return open;
}

}  // namespace

void AddConnectionOptions(CLI::App& app, ConnectionOptions& options) {
  auto* tcp =
      app.add_option("--tcp", options.tcp, "the sign's IPv4 address or name, port 8000 by default")
          ->type_name("HOST[:PORT]");
  auto* serial = app.add_option("--serial", options.serial, "the serial device, e.g. /dev/ttyUSB0")
                     ->type_name("DEVICE");
  auto* bluetooth = app.add_option("--bluetooth", options.bluetooth,
                                   "the sign's Bluetooth address (see kestro bluetooth devices)")
                        ->type_name("ADDRESS");
  tcp->excludes(serial);
  bluetooth->excludes(tcp);
  bluetooth->excludes(serial);
  // One line for anything but a whole number in range, however large or negative.
  const CLI::Validator delayRange(
      [](std::string& text) -> std::string {
        const bool digits = !text.empty() && text.size() <= 5 &&
                            text.find_first_not_of("0123456789") == std::string::npos;
        if (digits && std::stol(text) <= kSerialDelayMaxMs) return {};
        return "the reply delay is 0 to " + std::to_string(kSerialDelayMaxMs) + " ms, not '" +
               text + "'";
      },
      "0..10000");
  app.add_option("--delay", options.delayMs,
                 "the serial link's reply delay in ms, 0 to 10000 (default 50)")
      ->type_name("MS")
      ->check(delayRange)
      ->needs(serial);
  app.add_flag("--fixed-schedule", options.fixedSchedule,
               "TCP and Bluetooth: sleep the reply delay, then poll, for a sign that needs the "
               "pause (default: read as soon as the reply arrives)")
      ->excludes(serial);
}

std::optional<TcpTarget> ParseTcpTarget(const std::string& text, std::string& error) {
  TcpTarget target;
  std::string host = text;
  const auto colon = text.rfind(':');
  if (colon != std::string::npos) {
    host = text.substr(0, colon);
    const std::string port = text.substr(colon + 1);
    unsigned long value = 0;
    const bool digits = !port.empty() && port.size() <= 5 &&
                        port.find_first_not_of("0123456789") == std::string::npos;
    if (digits) value = std::stoul(port);
    if (!digits || value == 0 || value > 65535) {
      error = "--tcp: bad port '" + port + "' (1..65535)";
      return std::nullopt;
    }
    target.port = static_cast<std::uint16_t>(value);
  }
  if (host.empty()) {
    error = "--tcp: no host in '" + text + "'";
    return std::nullopt;
  }
  if (!ResolveIpv4(host, target.address, error)) return std::nullopt;
  return target;
}

std::optional<OpenLink> OpenConnection(const ConnectionOptions& options, std::string& error) {
  if (!options.tcp.empty()) return OpenTcp(options, error);
  if (!options.serial.empty()) return OpenSerial(options, error);
  if (!options.bluetooth.empty()) return OpenBluetooth(options, error);
  error = "no connection: give --tcp HOST[:PORT], --serial DEVICE or --bluetooth ADDRESS";
  return std::nullopt;
}

}  // namespace kestro::cli
