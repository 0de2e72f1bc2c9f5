// The machine's serial devices as the port list offers them, on a folder laid out like /dev
// and /sys/class/tty.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "link/SerialPortList.h"
#include "tests/support/TempFolder.h"

namespace kestro::test {
namespace {

namespace fs = std::filesystem;

TEST(SerialPortList, SerialDevicesByKindAndNumberWithoutReservedUarts) {
  const TempFolder folder("kestro-ports");
  ASSERT_FALSE(folder.Path().empty());
  const fs::path& root = folder.Path();
  const fs::path dev = root / "dev";
  const fs::path sys = root / "sys";
  fs::create_directories(dev);
  for (const char* name : {"ttyUSB10", "ttyUSB2", "ttyS1", "ttyS0", "rfcomm0", "ttyACM0", "tty0",
                           "ttyUSB", "ttySAC0", "ttyS4x", "console"}) {
    std::ofstream(dev / name).put('\n');
  }
  // ttyS0 has a UART behind it, ttyS1 is merely reserved; ttySAC0 has no type file.
  for (const auto& [name, type] : {std::pair{"ttyS0", "4"}, std::pair{"ttyS1", "0"}}) {
    fs::create_directories(sys / name);
    std::ofstream(sys / name / "type") << type << "\n";
  }

  const std::string none = (root / "none").string();
  const auto ports = ListSerialPorts({dev.string(), sys.string(), none, none});
  const std::vector<std::string> expected{(dev / "ttyS0").string(), (dev / "ttyUSB2").string(),
                                          (dev / "ttyUSB10").string(), (dev / "ttyACM0").string(),
                                          (dev / "rfcomm0").string()};
  EXPECT_EQ(ports, expected);
  EXPECT_TRUE(ListSerialPorts({none, sys.string(), none, none}).empty());
}

}  // namespace
}  // namespace kestro::test
