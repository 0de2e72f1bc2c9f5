// An inventory line becomes a link description: tables of good and bad lines, no file, no port.
#include <gtest/gtest.h>

#include "fleet/Inventory.h"

namespace kestro {
namespace {

TEST(InventoryLine, GoodLinesDescribeTheirLinks) {
  struct Case {
    const char* line;
    const char* name;
    LinkKind kind;
    const char* where;  // LinkTargetText without the name
    const char* host;   // a name still to be looked up
    std::int32_t delayMs;
    bool fixedSchedule;
  } cases[] = {
      {"north-01 tcp:10.20.0.11", "north-01", LinkKind::Tcp, "10.20.0.11 port 8000", "",
       kDefaultSerialDelayMs, false},
      {"  n.2\ttcp:10.20.0.12:8001  fixed-schedule  # router", "n.2", LinkKind::Tcp,
       "10.20.0.12 port 8001", "", kDefaultSerialDelayMs, true},
      {"r_3 tcp:router-3.depot:9000", "r_3", LinkKind::Tcp, "0.0.0.0 port 9000", "router-3.depot",
       kDefaultSerialDelayMs, false},
      {"bench serial:/dev/ttyUSB0 delay=200\r", "bench", LinkKind::Serial, "/dev/ttyUSB0", "", 200,
       false},
      {"b serial:/dev/ttyS1 delay=0", "b", LinkKind::Serial, "/dev/ttyS1", "", 0, false},
      {"b serial:/dev/ttyS1 delay=10000", "b", LinkKind::Serial, "/dev/ttyS1", "", 10000, false},
      {"mast bluetooth:00:12:6F:0a:bc:de", "mast", LinkKind::Bluetooth, "00:12:6f:0a:bc:de", "",
       kDefaultSerialDelayMs, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string reason;
    const auto sign = ParseInventoryLine(c.line, reason);
    // Stops at a refused line, since the checks below dereference the result.
    ASSERT_TRUE(sign) << reason;
    EXPECT_EQ(sign->name, c.name);
    EXPECT_EQ(sign->link.name, c.name);
    EXPECT_EQ(sign->link.kind, c.kind);
    // Clears the name in a copy, because LinkTargetText includes it when it is set and the table
    // lists the target alone.
    LinkDescription unnamed = sign->link;
    unnamed.name.clear();
    EXPECT_EQ(LinkTargetText(unnamed), c.where);
    EXPECT_EQ(sign->host, c.host);
    EXPECT_EQ(sign->link.delayMs, c.delayMs);
    EXPECT_EQ(sign->link.fixedSchedule, c.fixedSchedule);
  }
}

TEST(InventoryLine, BlankAndCommentLinesAreNoSigns) {
  for (const char* line : {"", "   ", "\t\r", "# a comment", "   # north-01 tcp:1.2.3.4"}) {
    // Starts with a text in place to prove that the parser clears it. No sign and an empty reason
    // mean a line to skip; no sign and a reason mean a bad line.
    std::string reason = "stale";
    EXPECT_FALSE(ParseInventoryLine(line, reason)) << line;
    EXPECT_EQ(reason, "") << line;
  }
}

TEST(InventoryLine, BadLinesSayWhy) {
  struct Case {
    const char* line;
    const char* reason;
  } cases[] = {
      {"north-01", "no link after 'north-01' (NAME LINK [OPTION...])"},
      {"a/b tcp:1.2.3.4", "bad name 'a/b' (letters, digits, '.', '_' and '-')"},
      {".. tcp:1.2.3.4", "bad name '..' (not '.' or '..', at most 64 characters)"},
      {"x udp:1.2.3.4", "unknown link kind 'udp' (tcp:, serial: or bluetooth:)"},
      {"x 1.2.3.4", "unknown link kind '1.2.3.4' (tcp:, serial: or bluetooth:)"},
      {"x tcp:1.2.3.4:0", "bad port '0' (1..65535)"},
      {"x tcp:1.2.3.4:65536", "bad port '65536' (1..65535)"},
      {"x tcp:1.2.3.4:80a", "bad port '80a' (1..65535)"},
      {"x tcp::8000", "no host in ':8000'"},
      {"x serial:", "no device in 'serial:'"},
      {"x bluetooth:00:12:6f",
       "bad Bluetooth address '00:12:6f' (six hex pairs, 00:12:6f:0a:bc:de)"},
      {"x serial:/dev/ttyS0 delay=10001", "the reply delay is 0 to 10000 ms, not '10001'"},
      {"x serial:/dev/ttyS0 delay=-1", "the reply delay is 0 to 10000 ms, not '-1'"},
      {"x tcp:1.2.3.4 delay=100", "delay= is for serial: links"},
      {"x serial:/dev/ttyS0 fixed-schedule", "fixed-schedule is for tcp: and bluetooth: links"},
      {"x tcp:1.2.3.4 fast", "unknown option 'fast' (delay=MS, fixed-schedule)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string reason;
    EXPECT_FALSE(ParseInventoryLine(c.line, reason));
    EXPECT_EQ(reason, c.reason);
  }
  std::string reason;
  // A name of 64 characters is the longest accepted; 65 is refused.
  EXPECT_TRUE(ParseInventoryLine(std::string(64, 'n') + " tcp:1.2.3.4", reason));
  EXPECT_FALSE(ParseInventoryLine(std::string(65, 'n') + " tcp:1.2.3.4", reason));
}

TEST(Inventory, NumbersLinesAndRefusesDuplicateNames) {
  const Inventory inventory = ReadInventory(
      "# depot\n"
      "a tcp:10.0.0.1\n"
      "\n"
      "b tcp:10.0.0.2\r\n"
      "a tcp:10.0.0.3\n"
      "c smoke:1\n"
      "d tcp:10.0.0.4");  // no newline at the end
  // The repeated a and the unknown kind smoke are left out, but reading goes on after them, so d
  // is still found. The first a is the one kept.
  ASSERT_EQ(inventory.signs.size(), 3u);
  EXPECT_EQ(inventory.signs[0].line, 2);
  EXPECT_EQ(inventory.signs[1].name, "b");
  EXPECT_EQ(inventory.signs[1].line, 4);
  EXPECT_EQ(inventory.signs[2].name, "d");
  EXPECT_EQ(inventory.signs[2].line, 7);
  ASSERT_EQ(inventory.problems.size(), 2u);
  EXPECT_EQ(inventory.problems[0].line, 5);
  // The reason names the line of the first use as well, so both places can be found in the file.
  EXPECT_EQ(inventory.problems[0].reason, "duplicate name 'a' (first on line 2)");
  EXPECT_EQ(inventory.problems[1].line, 6);
}

}  // namespace
}  // namespace kestro
