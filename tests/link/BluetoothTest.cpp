// The Bluetooth opener's pieces: the address text, the SDP question and answer that find the
// serial-port channel, and ConnectBluetooth on a machine that may have no Bluetooth at all.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "link/BluetoothConnect.h"
#include "link/BthAddress.h"
#include "link/SdpSerialPort.h"
#include "tests/support/HexBytes.h"

namespace kestro {
namespace {

TEST(BthAddress, FormatsMostSignificantByteFirstInLowerCase) {
  EXPECT_EQ(FormatBthAddress(0x001A7DDA7113ULL), "00:1a:7d:da:71:13");
  EXPECT_EQ(FormatBthAddress(0x00126F0ABCDEULL), "00:12:6f:0a:bc:de");
  EXPECT_EQ(FormatBthAddress(0), "00:00:00:00:00:00");
  // Only the low 48 bits are an address.
  EXPECT_EQ(FormatBthAddress(0xFFFF001A7DDA7113ULL), "00:1a:7d:da:71:13");
}

TEST(BthAddress, ParsesSixHexPairsOnly) {
  struct Case {
    const char* text;
    bool ok;
    BthAddress value;
  };
  const Case cases[] = {
      {"00:1a:7d:da:71:13", true, 0x001A7DDA7113ULL},
      {"00:1A:7D:DA:71:13", true, 0x001A7DDA7113ULL},
      {"ff:ff:ff:ff:ff:ff", true, 0xFFFFFFFFFFFFULL},
      {"", false, 0},
      {"00:1a:7d:da:71", false, 0},
      {"00:1a:7d:da:71:13:00", false, 0},
      {"00-1a-7d-da-71-13", false, 0},
      {"00:1a:7d:da:71:1g", false, 0},
      {" 00:1a:7d:da:71:1", false, 0},
  };
  for (const Case& c : cases) {
    BthAddress value = 0x1234;
    EXPECT_EQ(ParseBthAddress(c.text, value), c.ok) << c.text;
    EXPECT_EQ(value, c.ok ? c.value : 0x1234) << c.text;
  }
}

TEST(SdpSerialPort, QueryAsksForTheProtocolListOfTheSerialPortClass) {
  EXPECT_EQ(ToHex(BuildSerialPortQuery(0x0102, {})),
            "06 01 02 00 0D 35 03 19 11 01 02 58 35 03 09 00 04 00");
  // A continuation state goes back as the device gave it.
  EXPECT_EQ(ToHex(BuildSerialPortQuery(2, Hex("AA BB"))),
            "06 00 02 00 0F 35 03 19 11 01 02 58 35 03 09 00 04 02 AA BB");
}

TEST(SdpSerialPort, AnswerPartsAreCheckedAgainstTheirLengths) {
  struct Case {
    const char* name;
    const char* pdu;
    bool ok;
    const char* lists;         // when ok
    const char* continuation;  // when ok
  };
  const Case cases[] = {
      {"last part", "07 00 05 00 06 00 03 35 01 08 00", true, "35 01 08", ""},
      {"more to come", "07 00 05 00 07 00 02 35 05 02 01 02", true, "35 05", "01 02"},
      {"empty lists", "07 00 05 00 03 00 00 00", true, "", ""},
      {"too short", "07 00 05 00", false, "", ""},
      {"parameters cut off", "07 00 05 00 08 00 03 35 01 08 00", false, "", ""},
      {"another transaction", "07 00 06 00 06 00 03 35 01 08 00", false, "", ""},
      {"lists past the end", "07 00 05 00 06 00 09 35 01 08 00", false, "", ""},
      {"continuation past the end", "07 00 05 00 06 00 03 35 01 08 05", false, "", ""},
      {"continuation too long",
       "07 00 05 00 14 00 00 11 00 00 00 00 00 00 00 00 00 00 00 00 "
       "00 00 00 00 00",
       false, "", ""},
      {"error response", "01 00 05 00 02 00 03", false, "", ""},
      {"other PDU", "03 00 05 00 03 00 00 00", false, "", ""},
  };
  for (const Case& c : cases) {
    const Bytes pdu = Hex(c.pdu);
    const SdpAnswerPart part = ParseSdpAnswer(pdu.data(), pdu.size(), 5);
    EXPECT_EQ(part.ok, c.ok) << c.name << ": " << part.error;
    if (part.ok) {
      EXPECT_EQ(ToHex(part.attributeLists), c.lists) << c.name;
      EXPECT_EQ(ToHex(part.continuation), c.continuation) << c.name;
    } else {
      EXPECT_FALSE(part.error.empty()) << c.name;
    }
  }
  const Bytes error = Hex("01 00 05 00 02 00 03");
  EXPECT_EQ(ParseSdpAnswer(error.data(), error.size(), 5).error, "SDP error 0x0003");
}

TEST(SdpSerialPort, ChannelComesFromTheRfcommEntryOfTheProtocolList) {
  struct Case {
    const char* name;
    const char* lists;
    int channel;
  };
  const Case cases[] = {
      // One record: 0x0004 = ((L2CAP), (RFCOMM, 3)).
      {"usual record", "35 13 35 11 09 00 04 35 0C 35 03 19 01 00 35 05 19 00 03 08 03", 3},
      {"other attribute first",
       "35 1B 35 19 09 00 01 35 03 19 11 01 09 00 04 35 0C 35 03 19 01 00 35 05 19 00 03 08 07", 7},
      {"32-bit uuid", "35 15 35 13 09 00 04 35 0E 35 03 19 01 00 35 07 1A 00 00 00 03 08 0C", 12},
      // Alternatives: the first without RFCOMM, the second with.
      {"alternatives",
       "35 1C 35 1A 09 00 04 3D 15 35 05 35 03 19 01 00 35 0C 35 03 19 01 00 35 05 19 00 03 08 09",
       9},
      // The first record has no RFCOMM entry; the second does.
      {"second record",
       "35 1F 35 0A 09 00 04 35 05 35 03 19 01 00 35 11 09 00 04 35 0C 35 03 19 01 00 35 05 19 00 "
       "03 08 0B",
       11},
      {"no rfcomm", "35 0C 35 0A 09 00 04 35 05 35 03 19 01 00", 0},
      {"channel 0", "35 13 35 11 09 00 04 35 0C 35 03 19 01 00 35 05 19 00 03 08 00", 0},
      {"channel 31", "35 13 35 11 09 00 04 35 0C 35 03 19 01 00 35 05 19 00 03 08 1F", 0},
      {"channel not one byte", "35 14 35 12 09 00 04 35 0D 35 03 19 01 00 35 06 19 00 03 09 00 03",
       0},
      {"other attribute id", "35 13 35 11 09 00 05 35 0C 35 03 19 01 00 35 05 19 00 03 08 03", 0},
      {"cut short", "35 13 35 11 09 00 04 35 0C 35 03 19 01 00 35 05 19 00 03 08", 0},
      {"empty", "", 0},
      {"not a sequence", "08 03", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindRfcommChannel(Hex(c.lists)), c.channel) << c.name;
  }
}

TEST(SdpSerialPort, LongUuidAndLongLengthsAreRead) {
  // ((L2CAP), (RFCOMM as a 128-bit UUID, 1)), the record's length in two bytes.
  const Bytes lists =
      Hex("35 22 36 00 1F 09 00 04 35 1A 35 03 19 01 00 35 13 1C 00 00 00 03 00 00 10 00 80 00 00 "
          "80 5F 9B 34 FB 08 01");
  EXPECT_EQ(FindRfcommChannel(lists), 1);
  // A 128-bit UUID that is not on the base is not RFCOMM.
  Bytes other = lists;
  other[33] = 0xFC;
  EXPECT_EQ(FindRfcommChannel(other), 0);
}

// No Bluetooth radio here, possibly no Bluetooth stack at all: the opener must say why it
// failed and return at once, or within its limit at worst.
TEST(ConnectBluetooth, FailsWithAReasonAndDoesNotHang) {
  std::string reason;
  testing::internal::CaptureStdout();
  const SocketHandle socket =
      ConnectBluetooth(0x00126F0ABCDEULL, &reason, std::chrono::milliseconds(3000));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(socket, kInvalidSocket);
  EXPECT_FALSE(reason.empty());
  if (reason.find("no Bluetooth stack") != std::string::npos) {
    EXPECT_EQ(out.rfind("=CRITICAL= | socket() call failed. WSAGetLastError = [", 0), 0u) << out;
  } else {
    EXPECT_EQ(out, "");
  }
}

}  // namespace
}  // namespace kestro
