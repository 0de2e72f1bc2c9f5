// kestro --bluetooth, the built program, on a machine without a Bluetooth radio (and possibly
// without a Bluetooth stack): one clear line naming the device and the reason, exit 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/RunProgram.h"

namespace kestro {
namespace {

using test::RunProgram;

// Standard output stays empty, also for the diagnostic line of a missing stack: a script's
// --json reads it.
TEST(KestroBluetooth, UnreachableDeviceIsNamedWithTheReason) {
  const auto run =
      RunProgram(KESTRO_CLI_PATH, {"--bluetooth", "00:12:6F:0A:BC:DE", "read", "--json"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  std::string err = run.err;
  if (err.find("no Bluetooth stack") != std::string::npos) {
    const std::string critical = "=CRITICAL= | socket() call failed. WSAGetLastError = [";
    ASSERT_EQ(err.rfind(critical, 0), 0u) << err;
    err.erase(0, err.find('\n') + 1);
  }
  EXPECT_EQ(err.rfind("kestro: Cannot connect to 00:12:6f:0a:bc:de: ", 0), 0u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST(KestroBluetooth, BadAddressOrSecondConnectionIsAUsageError) {
  const std::vector<std::vector<std::string>> cases = {
      {"--bluetooth", "00:12:6f:0a:bc", "read"},
      {"--bluetooth", "00:12:6f:0a:bc:de", "--tcp", "127.0.0.1", "read"},
      {"--bluetooth", "00:12:6f:0a:bc:de", "--serial", "/dev/null", "read"},
  };
  for (const auto& args : cases) {
    const auto run = RunProgram(KESTRO_CLI_PATH, args);
    EXPECT_EQ(run.exitCode, 2) << args[1];
    EXPECT_NE(run.err.find("--bluetooth"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace kestro
