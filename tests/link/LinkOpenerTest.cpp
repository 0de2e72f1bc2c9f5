// One opener for every front end: what it opens, and the one failure text each front end shows.
#include <gtest/gtest.h>

#include <fstream>

#include "link/CMyRs232.h"
#include "link/CMyWinSocket.h"
#include "link/LinkOpener.h"
#include "link/SilentSignAdvice.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TempFolder.h"

namespace kestro::test {
namespace {

// Leaving the name empty matters to the failure text: without a name the address stands alone,
// with one the address moves into parentheses behind it.
LinkDescription Tcp(std::uint16_t port, std::string name = {}) {
  LinkDescription d;
  d.kind = LinkKind::Tcp;
  d.address = {127, 0, 0, 1};
  d.port = port;
  d.name = std::move(name);
  return d;
}

LinkDescription Serial(std::string device, std::int32_t delayMs = kDefaultSerialDelayMs) {
  LinkDescription d;
  d.kind = LinkKind::Serial;
  d.device = std::move(device);
  d.delayMs = delayMs;
  return d;
}

bool StartsWith(const std::string& text, const std::string& start) {
  // Searching backwards from position 0 can match only at the very start, so the rest of a long
  // text is not scanned.
  return text.rfind(start, 0) == 0;
}

TEST(LinkOpener, OneFailureTextNamesTheLinkAndTheReason) {
  // Listening first and closing again yields a port number on which nothing listens, so the
  // connection is refused at once. The cases below call Port() after Close(), so it must go on
  // reporting the old number.
  LoopbackListener closed;
  ASSERT_TRUE(closed.Ok());
  const std::string port = std::to_string(closed.Port());
  closed.Close();
  TempFolder folder("kestro-opener");
  const std::string missing = (folder.Path() / "ttyUSB9").string();
  const std::string plainFile = (folder.Path() / "notes.txt").string();
  // A regular file exists and can be opened, so this case fails for another reason than the
  // missing path does.
  std::ofstream(plainFile) << "not a port\n";
  LinkDescription bluetooth;
  bluetooth.kind = LinkKind::Bluetooth;
  // The address is printed from the highest of its six bytes down, so 0x00126f0abcde reads
  // 00:12:6f:0a:bc:de.
  bluetooth.bluetooth = 0x00126f0abcdeULL;
  bluetooth.name = "SIGN-01";
  struct Case {
    const char* name;
    LinkDescription link;
    std::string text;  // the whole text, or its start when the reason is the system's
    bool whole;
  } cases[] = {
      {"tcpRefused", Tcp(closed.Port()),
       "Cannot connect to 127.0.0.1 port " + port + ": Connection refused", true},
      {"tcpNamed", Tcp(closed.Port(), "SIGN-7"),
       "Cannot connect to SIGN-7 ( 127.0.0.1 port " + port + " ): Connection refused", true},
      {"serialMissing", Serial(missing), "Cannot open " + missing + ": No such file or directory",
       true},
      {"serialNotADevice", Serial(plainFile), "Cannot open " + plainFile + ": ", false},
      {"bluetoothNamed", bluetooth, "Cannot connect to SIGN-01 ( 00:12:6f:0a:bc:de ): ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string failure;
    const auto open = OpenLinkTo(c.link, failure);
    ASSERT_FALSE(open.has_value());
    if (c.whole) {
      EXPECT_EQ(failure, c.text);
    } else {
      EXPECT_TRUE(StartsWith(failure, c.text)) << failure;
      // The system's wording may differ between machines, so only its presence is checked: the
      // text has to go on after the colon.
      EXPECT_GT(failure.size(), c.text.size()) << "no reason given";
    }
  }
}

TEST(LinkOpener, OpensTheLinkOfTheKindOnWhatItWorksOn) {
  LoopbackListener listener;
  ASSERT_TRUE(listener.Ok());
  // The peer accepts and drops the connection straight away. That is enough here, because the test
  // looks only at what was opened and exchanges no data.
  PeerThread sign([&] { OwnedSocket peer(listener.Accept()); });
  std::string failure;
  auto tcp = OpenLinkTo(Tcp(listener.Port()), failure);
  ASSERT_TRUE(tcp.has_value()) << failure;
  EXPECT_TRUE(tcp->socket.Valid());
  // Just one of socket and port is filled, depending on the kind; the serial half below checks the
  // reverse.
  EXPECT_EQ(tcp->port, nullptr);
  auto* socketLink = dynamic_cast<CMyWinSocket*>(tcp->link.get());
  ASSERT_NE(socketLink, nullptr);
  // The link works on the very descriptor held in the result, not on a second one, so closing that
  // socket takes the connection away from the link too.
  EXPECT_EQ(socketLink->Socket(), tcp->socket.Get());
  EXPECT_TRUE(socketLink->IsOpen());
  sign.Join();

  PtyPair pty;
  ASSERT_TRUE(pty.Ok());
  auto serial = OpenLinkTo(Serial(pty.SlavePath(), 200), failure);
  ASSERT_TRUE(serial.has_value()) << failure;
  ASSERT_NE(serial->port, nullptr);
  EXPECT_FALSE(serial->socket.Valid());
  auto* serialLink = dynamic_cast<CMyRs232*>(serial->link.get());
  ASSERT_NE(serialLink, nullptr);
  // 200 is passed explicitly so that a delay lost on the way from the description to the link
  // would show up.
  EXPECT_EQ(serialLink->Delay(), 200);
  EXPECT_TRUE(serialLink->IsOpen());
}

// The advice after a sign that answered nothing names the link the user chose and, for a serial
// line, the port rather than an address.
TEST(LinkOpener, SilentSignAdviceNamesTheLinkAndWhatToCheck) {
  LinkDescription serial;
  serial.kind = LinkKind::Serial;
  serial.device = "/dev/ttyUSB0";
  LinkDescription bluetooth;
  bluetooth.kind = LinkKind::Bluetooth;
  ASSERT_TRUE(ParseBthAddress("00:12:6f:0a:bc:de", bluetooth.bluetooth));
  // The ending is shared by both kinds; only the middle part differs, "the port the sign is on"
  // against "the sign's address".
  const std::string rest =
      ", that the sign is powered, and that its link is set to the same speed (57600 baud, 8E1)";
  EXPECT_EQ(SilentSignAdvice(serial),
            "Nothing answered on /dev/ttyUSB0: check that it is the port the sign is on" + rest);
  EXPECT_EQ(SilentSignAdvice(bluetooth),
            "Nothing answered on 00:12:6f:0a:bc:de: check that it is the sign's address" + rest);
}

// After a failed Connection the sheet still gets a link of the kind: it is not open and its
// requests fail without anything sent.
TEST(LinkOpener, ALinkOnNothingIsNotOpenAndFails) {
  LinkDescription bluetooth;
  bluetooth.kind = LinkKind::Bluetooth;
  // One description of each kind, since MakeLink has to return a usable object for all three even
  // with neither a port nor a socket.
  for (const LinkDescription& d : {Tcp(8000), Serial("/dev/ttyUSB0"), bluetooth}) {
    SCOPED_TRACE(static_cast<int>(d.kind));
    const auto link = MakeLink(d, nullptr, kInvalidSocket);
    ASSERT_NE(link, nullptr);
    EXPECT_FALSE(link->IsOpen());
    // A well-formed request without data: the length 9 covers just the header. The failure
    // therefore comes from the absent connection and not from a malformed payload.
    const std::uint8_t payload[] = {0x09, 0x00, 0x10, 'R', 'R', 0, 0, 0, 0};
    std::uint8_t reply[16] = {};
    // Only "not OK" is required, so the kinds are free to fail with different codes.
    EXPECT_NE(link->Transact(payload, sizeof payload, reply, 13), kLinkOk);
  }
}

}  // namespace
}  // namespace kestro::test
