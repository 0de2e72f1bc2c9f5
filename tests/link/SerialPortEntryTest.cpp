// The port list's descriptions, from a folder laid out like /dev and /sys: USB adapters with
// and without names, a ttyS with a UART and one merely reserved, by-id links, and the texts a
// device reports of itself.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "link/SerialPortEntry.h"
#include "tests/support/TempFolder.h"

namespace kestro::test {
namespace {

namespace fs = std::filesystem;

// A /dev, a /sys with its class/tty folder and a simulators' folder under one temporary folder.
class FakeSystem {
 public:
  FakeSystem() {
    fs::create_directories(Dev() / "serial" / "by-id");
    fs::create_directories(TtyClass());
  }
  fs::path Dev() const { return folder_ / "dev"; }
  fs::path TtyClass() const { return folder_ / "sys" / "class" / "tty"; }
  fs::path UdevData() const { return folder_ / "run" / "udev" / "data"; }
  // The tty's device number and udev's record of it.
  void Udev(const std::string& name, const std::string& number, const std::string& record) const {
    Write(TtyClass() / name / "dev", number + "\n");
    Write(UdevData() / ("c" + number), record);
  }
  SerialPortFolders Folders() const {
    return {Dev().string(), TtyClass().string(), (folder_ / "no-simulators").string(),
            UdevData().string()};
  }

  void Write(const fs::path& path, const std::string& text) const {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // A device node (a plain file will do) with its class entry.
  void Device(const std::string& name) const {
    Write(Dev() / name, "");
    fs::create_directories(TtyClass() / name);
  }
  // The USB device at usbPath under sys/devices with the attributes given (name -> text), and
  // the tty's device link to deviceUnder (the interface, or a port below it).
  void Usb(const std::string& name, const std::string& usbPath, const std::string& deviceUnder,
           const std::vector<std::pair<std::string, std::string>>& attributes) const {
    Device(name);
    const fs::path usb = folder_ / "sys" / "devices" / usbPath;
    for (const auto& [attribute, text] : attributes) Write(usb / attribute, text);
    fs::create_directories(usb / deviceUnder);
    fs::create_directory_symlink(fs::relative(usb / deviceUnder, TtyClass() / name),
                                 TtyClass() / name / "device");
  }
  void ById(const std::string& link, const std::string& target) const {
    fs::create_symlink(target, Dev() / "serial" / "by-id" / link);
  }

 private:
  TempFolder folder_{"kestro-sysfs"};
};

TEST(SerialPortEntries, EachDeviceWithWhatTheSystemKnowsOfIt) {
  const FakeSystem system;
  // usb-serial: the tty's device is a port under the interface, under the device.
  system.Usb("ttyUSB0", "pci0/usb1/1-2", "1-2:1.0/ttyUSB0",
             {{"idVendor", "0403\n"},
              {"idProduct", "6001\n"},
              {"manufacturer", "FTDI\n"},
              {"product", "FT232R USB UART\n"},
              {"serial", "A50285BI\n"}});
  system.ById("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "../../ttyUSB0");
  // What the device says of itself comes before the database's names.
  system.Udev("ttyUSB0", "188:0",
              "S:serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0\n"
              "E:ID_VENDOR_FROM_DATABASE=Future Technology Devices International, Ltd\n"
              "E:ID_MODEL_FROM_DATABASE=FT232 Serial (UART) IC\nG:systemd\n");
  system.ById("usb-gone-if00-port0", "../../ttyUSB9");
  // cdc-acm: the tty's device is the interface itself; the product repeats the maker's name.
  system.Usb("ttyACM0", "pci0/usb1/1-3", "1-3:1.0",
             {{"idVendor", "2E8A\n"},
              {"idProduct", "000a\n"},
              {"manufacturer", "Raspberry Pi\n"},
              {"product", "Raspberry Pi Pico\n"}});
  system.ById("usb-Raspberry_Pi_Pico-if00", "../../ttyACM0");
  // A cheap adapter that names nothing: the database names it. One whose numbers cannot be
  // read, with a device number that is no record's name.
  system.Usb("ttyUSB1", "pci0/usb1/1-4", "1-4:1.0/ttyUSB1",
             {{"idVendor", "1a86\n"}, {"idProduct", "7523\n"}, {"product", "\n"}});
  system.Udev("ttyUSB1", "188:1",
              "I:1234\nE:ID_VENDOR_FROM_DATABASE=QinHeng Electronics\n"
              "E:ID_MODEL_FROM_DATABASE=CH340 serial converter\n");
  system.Usb("ttyUSB2", "pci0/usb1/1-5", "1-5:1.0/ttyUSB2",
             {{"idVendor", "vendor\n"}, {"idProduct", "7523\n"}, {"product", "Broken\n"}});
  system.Write(system.TtyClass() / "ttyUSB2" / "dev", "../../../etc\n");
  // A 16550A behind ttyS0; ttyS1 is merely reserved (type 0); ttyS2 says nothing.
  system.Device("ttyS0");
  system.Write(system.TtyClass() / "ttyS0" / "type", "4\n");
  system.Device("ttyS1");
  system.Write(system.TtyClass() / "ttyS1" / "type", "0\n");
  system.Device("ttyS2");
  system.Device("rfcomm0");

  struct Expected {
    std::string name, description, byId;
  };
  const std::vector<Expected> expected{
      {"ttyS0", "serial port (16550A UART)", ""},
      {"ttyS2", "", ""},
      {"ttyUSB0", "FTDI FT232R USB UART (USB 0403:6001, serial A50285BI)",
       "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"},
      {"ttyUSB1", "QinHeng Electronics CH340 serial converter (USB 1a86:7523)", ""},
      {"ttyUSB2", "", ""},
      {"ttyACM0", "Raspberry Pi Pico (USB 2e8a:000a)", "usb-Raspberry_Pi_Pico-if00"},
      {"rfcomm0", "Bluetooth serial link", ""},
  };
  const auto entries = DescribeSerialPorts(system.Folders());
  ASSERT_EQ(entries.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(entries[i].path, (system.Dev() / expected[i].name).string());
    EXPECT_EQ(entries[i].description, expected[i].description);
    EXPECT_EQ(entries[i].byId,
              expected[i].byId.empty()
                  ? std::string()
                  : (system.Dev() / "serial" / "by-id" / expected[i].byId).string());
    EXPECT_FALSE(entries[i].simulated);
  }
  ASSERT_TRUE(entries[2].usb.has_value());
  EXPECT_EQ(entries[2].usb->vendorId, 0x0403);
  EXPECT_EQ(entries[2].usb->productId, 0x6001);
  EXPECT_EQ(entries[2].usb->serial, "A50285BI");
  EXPECT_EQ(entries[2].usb->vendorName, "Future Technology Devices International, Ltd");
  EXPECT_FALSE(entries[0].usb.has_value());
  EXPECT_EQ(SerialPortLabel(entries[2]),
            entries[2].path + " \u2014 FTDI FT232R USB UART (USB 0403:6001, serial A50285BI)");
  EXPECT_EQ(SerialPortLabel(entries[1]), entries[1].path);
}

TEST(SerialPortEntries, NoDeviceGivesAnEmptyList) {
  const FakeSystem system;
  system.Write(system.Dev() / "tty0", "");
  system.Write(system.Dev() / "console", "");
  EXPECT_TRUE(DescribeSerialPorts(system.Folders()).empty());
  SerialPortFolders missing = system.Folders();
  missing.devices += "/none";
  EXPECT_TRUE(DescribeSerialPorts(missing).empty());
}

TEST(UsbSerialTexts, DeviceTextsAreCleanedBeforeAnyoneShowsThem) {
  struct Case {
    std::string raw, clean;
  };
  const std::vector<Case> cases{
      {"FT232R USB UART\n", "FT232R USB UART"},
      {"  padded \t\r\n", "padded"},
      {"\x1b[31mred\x7f", "?[31mred?"},
      {"caf\xc3\xa9 \xe2\x84\xa2", "caf\xc3\xa9 \xe2\x84\xa2"},  // UTF-8 stays
      {"bad\xff\xfe utf\xc3", "bad?? utf?"},                     // not UTF-8
      {"over\xc0\xaflong sur\xed\xa0\x80 big\xf4\x90\x80\x80", "over??long sur??? big????"},
      {"c1\xc2\x85", "c1??"},  // a C1 control is no character to show
      {"", ""},
      {std::string(300, 'x'), std::string(kMaxAttributeText, 'x')},
      {std::string(255, 'x') + " y", std::string(255, 'x')},  // no blank left where it was cut
  };
  for (const Case& c : cases) EXPECT_EQ(CleanAttributeText(c.raw), c.clean) << c.raw;

  struct IdCase {
    std::string raw;
    std::optional<std::uint16_t> id;
  };
  const std::vector<IdCase> ids{{"0403\n", 0x0403},        {"FFFF", 0xFFFF},
                                {"2e8a\n\n", 0x2E8A},      {"403\n", std::nullopt},
                                {"04030\n", std::nullopt}, {"04g3\n", std::nullopt},
                                {"", std::nullopt},        {" 403", std::nullopt}};
  for (const IdCase& c : ids) EXPECT_EQ(ParseUsbId(c.raw), c.id) << c.raw;

  struct NameCase {
    std::string manufacturer, product, serial, description;
  };
  const std::vector<NameCase> names{
      {"FTDI", "FT232R USB UART", "", "FTDI FT232R USB UART (USB 0403:6001)"},
      {"Prolific", "prolific USB-Serial", "", "prolific USB-Serial (USB 0403:6001)"},
      {"Silicon Labs", "", "0001", "Silicon Labs (USB 0403:6001, serial 0001)"},
      {"", "", "", "USB serial device (USB 0403:6001)"},
  };
  for (const NameCase& c : names) {
    EXPECT_EQ(DescribeUsb({0x0403, 0x6001, c.manufacturer, c.product, c.serial, "", ""}),
              c.description);
  }

  // udev's record: only the properties, each value cleaned; the last of a key counts.
  const auto properties = ParseUdevProperties(
      "S:serial/by-id/x\nE:ID_VENDOR_FROM_DATABASE=Acme\x1b\nE:=nokey\nE:NOEQUALS\n"
      "E:ID_MODEL=first\nE:ID_MODEL=second\nE:EMPTY=\nG:tag");
  const std::map<std::string, std::string> expected{
      {"ID_VENDOR_FROM_DATABASE", "Acme?"}, {"ID_MODEL", "second"}, {"EMPTY", ""}};
  EXPECT_EQ(properties, expected);
}

}  // namespace
}  // namespace kestro::test
