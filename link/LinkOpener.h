#pragma once
// One way to open a link to a sign, for every front end: the Communication page's Connection,
// kestro's connection options, a fleet's inventory. A LinkDescription says which link (its kind,
// where it goes, its reply delay and schedule); OpenLinkTo opens it and hands back the link with
// the port or socket it works on, or one failure text that every front end shows as it is:
//   "Cannot connect to 192.168.2.1 port 8000: Connection refused"
//   "Cannot open /dev/ttyUSB9: No such file or directory"
//   "Cannot connect to SIGN-01 ( 00:12:6f:0a:bc:de ): Host is down"
// For example:
//   LinkDescription sign;
//   sign.kind = LinkKind::Tcp;
//   std::string failure;
//   if (!ParseTcpTarget("192.168.2.1:8000", sign.address, sign.port, failure)) ...
//   std::optional<OpenLink> open = OpenLinkTo(sign, failure);
//   if (!open) ...;                  // say failure
//   LinkSender sender(*open->link);  // sign/LinkSender.h
// A connect waits up to kConnectLimit (10 s) for a sign that does not answer; the caller's thread
// blocks meanwhile.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "link/BthAddress.h"
#include "link/CMyConnect.h"
#include "link/SerialPort.h"
#include "link/Socket.h"
#include "link/TcpConnect.h"

namespace kestro {

enum class LinkKind : std::uint8_t { Tcp, Serial, Bluetooth };

// The serial link's reply delay where nobody chose one (the Communication page's first setting,
// kestro's --delay), and the most a user may choose.
inline constexpr std::int32_t kDefaultSerialDelayMs = 50;
inline constexpr std::int32_t kMaxSerialDelayMs = 10000;

struct LinkDescription {
  LinkKind kind = LinkKind::Tcp;
  Ipv4Address address{};                 // Tcp
  std::uint16_t port = kDefaultTcpPort;  // Tcp
  std::string device;                    // Serial: the device path, "/dev/ttyUSB0"
  BthAddress bluetooth = 0;              // Bluetooth
  std::string name;  // how the user knows the sign ("SIGN-01"), for failure texts; may be empty
  std::int32_t delayMs = kDefaultSerialDelayMs;  // Serial: the reply delay (a socket keeps 10 ms)
  bool fixedSchedule = false;  // Tcp, Bluetooth: sleep the reply delay, then poll (CMyWinSocket.h)
};

// An open link and what it works on. Members go in reverse order, so the link is gone before its
// port or socket closes; moved as a whole, or the port or socket taken out by whoever keeps it.
struct OpenLink {
  std::unique_ptr<SerialPort> port;  // Serial
  OwnedSocket socket;                // Tcp, Bluetooth
  std::unique_ptr<CMyConnect> link;
};

// Opens the link the description names: Tcp connects and greets (ConnectTcp), Serial opens the
// device exclusively at 57600 8E1 (SerialPort::Open), Bluetooth connects RFCOMM to the device's
// serial-port service (ConnectBluetooth). Nothing, with failure set to one line naming the link
// (LinkTargetText) and the system's reason, when it cannot be opened.
std::optional<OpenLink> OpenLinkTo(const LinkDescription& description, std::string& failure);

// The link object of the description's kind on what it is to work on, open or not: a CMyRs232 on
// port with the description's delay, or a CMyWinSocket on socket with its schedule. A link on no
// port or socket is not open (IsOpen) and its requests fail, as after a failed Connection.
std::unique_ptr<CMyConnect> MakeLink(const LinkDescription& description, SerialIo* port,
                                     SocketHandle socket);

// How failure texts name the link: "192.168.2.1 port 8000", "/dev/ttyUSB0",
// "00:12:6f:0a:bc:de"; with a name as the device lists show one, "SIGN-01 ( 00:12:6f:0a:bc:de )".
std::string LinkTargetText(const LinkDescription& description);

// How a record of what was read names the link (a settings file, a backup's name): the kind, then
// LinkTargetText: "tcp 192.168.2.1 port 8000", "serial /dev/ttyUSB0", "bluetooth
// 00:12:6f:0a:bc:de".
std::string LinkRecordText(const LinkDescription& description);

// "HOST[:PORT]": HOST a dotted quad or a name with an IPv4 address, PORT 1..65535 (8000 when
// none is given). False, with error set ("bad port '8o' (1..65535)", "no host in ':8000'",
// "cannot find host nowhere: Name or service not known"), for anything else.
bool ParseTcpTarget(const std::string& text, Ipv4Address& address, std::uint16_t& port,
                    std::string& error);

// ParseTcpTarget in two steps, for a caller that looks the host up later (a fleet finds each
// sign's host when that sign's turn comes): SplitTcpTarget checks the text and takes it apart
// without a lookup; ResolveIpv4 gives a dotted quad's address, or looks a name up ("cannot find
// host nowhere: Name or service not known").
bool SplitTcpTarget(const std::string& text, std::string& host, std::uint16_t& port,
                    std::string& error);
bool ResolveIpv4(const std::string& host, Ipv4Address& address, std::string& error);

// The serial link's reply delay as a user writes it (kestro's --delay, a fleet's "delay="): whole
// ms, 0..kMaxSerialDelayMs. False, with error set ("the reply delay is 0 to 10000 ms, not '-5'"),
// for anything else.
bool ParseSerialDelay(const std::string& text, std::int32_t& delayMs, std::string& error);

}  // namespace kestro
