// --tcp HOST[:PORT] taken apart; the end-to-end tests cannot use the fixed default port.
#include <gtest/gtest.h>

#include "cli/Connection.h"

namespace kestro::cli {
namespace {

TEST(TcpTarget, HostAndPort) {
  // Without a port, 8000 is used; a given port must be a whole number from 1 to 65535, and an
  // empty host or port is refused. Address and port of a refused row are placeholders that are not
  // compared.
  struct Case {
    const char* text;
    bool ok;
    const char* address;
    std::uint16_t port;
  } cases[] = {
      {"192.168.2.1", true, "192.168.2.1", 8000},
      {"192.168.2.1:502", true, "192.168.2.1", 502},
      {"localhost:65535", true, "127.0.0.1", 65535},
      {"10.0.0.1:0", false, "", 0},
      {"10.0.0.1:65536", false, "", 0},
      {"10.0.0.1:8o", false, "", 0},
      {":8000", false, "", 0},
      {"10.0.0.1:", false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    const auto target = ParseTcpTarget(c.text, error);
    // Must be an ASSERT: the lines below dereference target, which is empty after a refusal.
    ASSERT_EQ(target.has_value(), c.ok) << error;
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(FormatIpv4(target->address), c.address);
    EXPECT_EQ(target->port, c.port);
  }
}

}  // namespace
}  // namespace kestro::cli
