/*
 * Opens a link from a LinkDescription, and reads and writes the text forms of its target.
 * OpenLinkTo first gets a port or a socket, then has MakeLink put the matching link object on it;
 * the OpenLink it returns owns both. AddressText is the common base of the failure, target and
 * record texts, so they name a link alike. The parsers take text a user typed and report a refusal
 * through their error string.
 */
#include "link/LinkOpener.h"

#include "link/BluetoothConnect.h"
#include "link/CMyRs232.h"
#include "link/CMyWinSocket.h"

namespace kestro {
namespace {

std::string AddressText(const LinkDescription& d) {
  switch (d.kind) {
    case LinkKind::Tcp:
      return FormatIpv4(d.address) + " port " + std::to_string(d.port);
    case LinkKind::Serial:
      return d.device;
    case LinkKind::Bluetooth:
      return FormatBthAddress(d.bluetooth);
  }
  // Reached only by a kind outside the enum; each listed one returns above.
  return {};
}

// "Cannot connect to ...: reason" or "Cannot open ...: reason".
std::string FailureText(const LinkDescription& d, const std::string& reason) {
  const char* verb = d.kind == LinkKind::Serial ? "Cannot open " : "Cannot connect to ";
  return verb + LinkTargetText(d) + ": " + reason;
}

}  // namespace

std::optional<OpenLink> OpenLinkTo(const LinkDescription& description, std::string& failure) {
  OpenLink open;
  std::string reason;
  switch (description.kind) {
    case LinkKind::Tcp:
      open.socket.Reset(ConnectTcp(description.address, description.port, &reason));
      break;
    case LinkKind::Serial:
      open.port = SerialPort::Open(description.device, &reason);
      break;
    case LinkKind::Bluetooth:
      open.socket.Reset(ConnectBluetooth(description.bluetooth, &reason));
      break;
  }
  // Each kind fills just one of the two, so both being empty means that the open failed.
  if (!open.port && !open.socket.Valid()) {
    failure = FailureText(description, reason);
    return std::nullopt;
  }
  // The link gets a bare pointer or handle; open keeps the ownership, and moving it on return
  // leaves the port object where it is.
  open.link = MakeLink(description, open.port.get(), open.socket.Get());
  return open;
}

std::unique_ptr<CMyConnect> MakeLink(const LinkDescription& description, SerialIo* port,
                                     SocketHandle socket) {
  // delayMs reaches only the serial link and fixedSchedule only the socket link.
  if (description.kind == LinkKind::Serial) {
    auto link = std::make_unique<CMyRs232>();
    link->SetHandle(port);
    link->SetDelay(description.delayMs);
    return link;
  }
  auto link = std::make_unique<CMyWinSocket>();
  link->SetSocket(socket);
  link->SetFixedSchedule(description.fixedSchedule);
  return link;
}

std::string LinkTargetText(const LinkDescription& description) {
  const std::string address = AddressText(description);
  return description.name.empty() ? address : description.name + " ( " + address + " )";
}

std::string LinkRecordText(const LinkDescription& description) {
  const char* kind = description.kind == LinkKind::Tcp      ? "tcp "
                     : description.kind == LinkKind::Serial ? "serial "
                                                            : "bluetooth ";
  return kind + LinkTargetText(description);
}

bool ParseSerialDelay(const std::string& text, std::int32_t& delayMs, std::string& error) {
  // Five digits at most keep std::stol from overflowing and throwing. "00050" is taken as 50; "-5"
  // fails on its minus.
  const bool plain = !text.empty() && text.size() <= 5 &&
                     text.find_first_not_of("0123456789") == std::string::npos;
  if (!plain || std::stol(text) > kMaxSerialDelayMs) {
    error =
        "the reply delay is 0 to " + std::to_string(kMaxSerialDelayMs) + " ms, not '" + text + "'";
    return false;
  }
  delayMs = static_cast<std::int32_t>(std::stol(text));
  return true;
}

bool SplitTcpTarget(const std::string& text, std::string& host, std::uint16_t& port,
                    std::string& error) {
  // Worked on in copies, so host and port keep their values when the text is refused.
  std::string named = text;
  std::uint16_t number = kDefaultTcpPort;
  const auto colon = text.rfind(':');
  if (colon != std::string::npos) {
    named = text.substr(0, colon);
    const std::string digits = text.substr(colon + 1);
    unsigned long value = 0;
    const bool plain = !digits.empty() && digits.size() <= 5 &&
                       digits.find_first_not_of("0123456789") == std::string::npos;
    if (plain) value = std::stoul(digits);
    // "sign:" has no digits and is refused rather than given the default port; "sign:65536" is
    // plain but out of range.
    if (!plain || value == 0 || value > 65535) {
      error = "bad port '" + digits + "' (1..65535)";
      return false;
    }
    number = static_cast<std::uint16_t>(value);
  }
  if (named.empty()) {
    error = "no host in '" + text + "'";
    return false;
  }
  host = named;
  port = number;
  return true;
}

bool ParseTcpTarget(const std::string& text, Ipv4Address& address, std::uint16_t& port,
                    std::string& error) {
  std::string host;
  std::uint16_t number = kDefaultTcpPort;
  if (!SplitTcpTarget(text, host, number, error)) return false;
  if (!ResolveIpv4(host, address, error)) return false;
  // Set only after the lookup, so a host that is not found leaves port alone.
  port = number;
  return true;
}

}  // namespace kestro
