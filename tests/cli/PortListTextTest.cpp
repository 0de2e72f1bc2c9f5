// kestro ports: the port list as lines for a person and as JSON for a script, and the empty list.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/PortsCommand.h"

namespace kestro::cli {
namespace {

// One entry for each shape a port can take: a description only, a USB adapter with everything, a
// bare path, and a simulated port. The JSON test picks the adapter as element 1 and the simulator
// as element 3, so a new entry belongs at the end, and the expected size there has to follow.
std::vector<SerialPortEntry> SomePorts() {
  return {
      {"/dev/ttyS0", "serial port (16550A UART)", "", std::nullopt, false},
      {"/dev/ttyUSB0", "FTDI FT232R USB UART (USB 0403:6001, serial A5)",
       "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A5-if00-port0",
       UsbSerialInfo{0x0403, 0x6001, "FTDI", "FT232R USB UART", "A5", "Future Technology", ""},
       false},
      {"/dev/ttyS2", "", "", std::nullopt, false},
      {"/dev/pts/12", "simulated sign (kestro-sim, pid 4242)", "", std::nullopt, true},
  };
}

TEST(PortListText, ColumnsForAPersonAndTheEmptyListSaysSo) {
  struct Case {
    const char* name;
    std::vector<SerialPortEntry> ports;
    std::string out, err;
  };
  // Paths are padded to the longest one plus two blanks: /dev/ttyUSB0 has 12 characters, so
  // descriptions start at column 14 and /dev/ttyS0, with 10, gets four blanks. A port with nothing
  // more to tell ends right after its path, without trailing blanks.
  const std::vector<Case> cases{
      {"devices", SomePorts(),
       "/dev/ttyS0    serial port (16550A UART)\n"
       "/dev/ttyUSB0  FTDI FT232R USB UART (USB 0403:6001, serial A5)  "
       "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A5-if00-port0\n"
       "/dev/ttyS2\n"
       "/dev/pts/12   simulated sign (kestro-sim, pid 4242)\n",
       ""},
      {"empty", {}, "", "no serial device found\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    WritePortList(c.ports, false, out, err);
    EXPECT_EQ(out.str(), c.out) << c.name;
    EXPECT_EQ(err.str(), c.err) << c.name;
  }
}

TEST(PortListText, JsonKeepsEveryFieldAndMarksTheSimulator) {
  std::ostringstream out, err;
  WritePortList(SomePorts(), true, out, err);
  EXPECT_EQ(err.str(), "");
  const auto list = nlohmann::json::parse(out.str());
  ASSERT_EQ(list.size(), 4u);
  // Comparing parsed values leaves key order and spacing free. USB ids are text of four hex
  // digits, so 0x0403 keeps its leading zero, and an empty modelName stays "" instead of being
  // dropped.
  const auto adapter = nlohmann::json::parse(R"j({
      "path": "/dev/ttyUSB0", "description": "FTDI FT232R USB UART (USB 0403:6001, serial A5)",
      "byId": "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A5-if00-port0", "simulated": false,
      "usb": {"vendorId": "0403", "productId": "6001", "manufacturer": "FTDI",
              "product": "FT232R USB UART", "serial": "A5", "vendorName": "Future Technology",
              "modelName": ""}})j");
  // The empty by-id string and the absent USB data both turn into null.
  const auto simulator = nlohmann::json::parse(R"j({
      "path": "/dev/pts/12", "description": "simulated sign (kestro-sim, pid 4242)",
      "byId": null, "simulated": true, "usb": null})j");
  EXPECT_EQ(list[1], adapter);
  EXPECT_EQ(list[3], simulator);

  // A script still gets a valid empty array, because the notice goes to the error stream.
  std::ostringstream emptyOut, emptyErr;
  WritePortList({}, true, emptyOut, emptyErr);
  EXPECT_EQ(emptyOut.str(), "[]\n");
  EXPECT_EQ(emptyErr.str(), "no serial device found\n");
}

}  // namespace
}  // namespace kestro::cli
