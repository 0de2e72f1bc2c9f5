/*
 * Checks the faults a simulated sign can be told to commit, from their text form to their effect
 * on a reply. ParseFault turns a text into a Fault, a FaultPlan holds several of them, and its
 * Shape call takes a command name and a finished reply and returns either a Delivery or nothing
 * when the reply is swallowed. A plan counts down as Shape is called, so the order of calls inside
 * a test is part of what it checks.
 */
#include "link/ReplyFrame.h"
#include "sim/Faults.h"
#include "tests/sim/SimTestUtil.h"

namespace kestro {
namespace {

// On a bad text this records a failure and hands back a default Fault, so the calling test runs on
// instead of reading an empty optional.
Fault Parse(const std::string& text) {
  std::string error;
  auto fault = ParseFault(text, error);
  EXPECT_TRUE(fault.has_value()) << text << ": " << error;
  return fault.value_or(Fault{});
}

TEST(Faults, ParseTheCompactSyntax) {
  // The form is kind, then an optional :value, :count and @target. "latency:900:2@FR" gives value
  // 900, count 2 and target FR; "latency:0x10" shows that hex is taken and gives 16. Rows that
  // leave out the last field expect no count.
  const struct {
    const char* text;
    FaultKind kind;
    std::optional<std::uint32_t> value;
    const char* target;
    std::optional<std::uint32_t> count = std::nullopt;
  } cases[] = {
      {"silent", FaultKind::kSilent, std::nullopt, ""},
      {"silent:2", FaultKind::kSilent, 2, ""},
      {"silent@RF", FaultKind::kSilent, std::nullopt, "RF"},
      {"bad-crc:1@RW", FaultKind::kBadCrc, 1, "RW"},
      {"bad-length", FaultKind::kBadLength, std::nullopt, ""},
      {"stray:3", FaultKind::kStray, 3, ""},
      {"split:40@WrR", FaultKind::kSplit, 40, "WrR"},
      {"latency:0x10", FaultKind::kLatency, 16, ""},
      {"latency:900:2@FR", FaultKind::kLatency, 900, "FR", 2},
      {"status:1@FLA", FaultKind::kStatus, 1, "FLA"},
      {"read-fail:512@DAT00001.CSV", FaultKind::kReadFail, 512, "DAT00001.CSV"},
      {"refuse-delete", FaultKind::kRefuseDelete, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    const Fault fault = Parse(c.text);
    EXPECT_EQ(fault.kind, c.kind) << c.text;
    EXPECT_EQ(fault.value, c.value) << c.text;
    EXPECT_EQ(fault.target, c.target) << c.text;
    EXPECT_EQ(fault.count, c.count) << c.text;
  }
}

TEST(Faults, RefuseWhatTheyCannotMeanWithOneLine) {
  // Some kinds need more than others: status wants both a target and a value from 1 to 255, so 0
  // and 256 fail, and read-fail wants both an offset and a file name. Trailing letters, signs and
  // empty parts fail too, so a typing slip is not taken for a different fault.
  for (const char* text :
       {"", "mute", "stray", "stray:x", "stray:3x", "stray:-1", "stray:5000", "status@RF",
        "status:1", "status:0@RF", "status:256@RF", "read-fail@A", "read-fail:1", "refuse-delete:3",
        "silent@", "latency:", "latency:900:", "latency:900:x", "latency::2", "silent:1:2",
        // a command the sign does not know would never match
        "silent@XX", "bad-crc@rw", "status:1@RFX"}) {
    std::string error;
    EXPECT_FALSE(ParseFault(text, error).has_value()) << text;
    EXPECT_FALSE(error.empty()) << text;
    EXPECT_EQ(error.find('\n'), std::string::npos) << text;
  }
}

TEST(Faults, HelpNamesEveryKind) {
  const std::string help = FaultHelp();
  for (const char* name : {"silent", "bad-crc", "bad-length", "stray", "split", "latency", "status",
                           "read-fail", "refuse-delete"}) {
    // The two leading spaces tie the match to an indented entry, so a mention in running text does
    // not count.
    EXPECT_NE(help.find(std::string("  ") + name), std::string::npos) << name;
  }
}

// Scans a delivery as the socket link would and reports what it finds.
LinkResult ScanAsSocket(const Delivery& delivery, std::size_t n) {
  ReplyAccumulator accumulator;
  accumulator.Append(delivery.bytes.data(), delivery.bytes.size());
  std::uint8_t reply[600];
  // Scan returning false leaves the reason in result; this value stands if it has none to give.
  LinkResult result = kLinkNoReply;
  return accumulator.Scan(n, kSocketDrop, reply, result) ? kLinkOk : result;
}

TEST(Faults, WireFaultsShapeTheReplyAsTheLinkWillSeeIt) {
  const Bytes ok = MakeReplyFrame(0);
  const struct {
    const char* fault;
    LinkResult scanned;
  } cases[] = {
      {"bad-crc", kLinkBadCrc}, {"bad-length", kLinkBadLength}, {"stray:3", kLinkOk},
      {"split:20", kLinkOk},    {"latency:30", kLinkOk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    FaultPlan plan({Parse(c.fault)});
    const auto delivery = plan.Shape("WAC", ok);
    ASSERT_TRUE(delivery.has_value());
    // The 3 is the length of a reply with no body: two length bytes and the status, without the
    // CRC.
    EXPECT_EQ(ScanAsSocket(*delivery, 3), c.scanned);
    EXPECT_FALSE(delivery->applied.empty());
  }
  FaultPlan split({Parse("split:20"), Parse("latency:30")});
  const auto delivery = split.Shape("RF", MakeReplyFrame(0, Bytes(22, 1)));
  // The frame is 3 bytes of header, 22 of body and 2 of CRC, 27 in all, so the cut falls after
  // byte 13. The two faults work on the same reply: one sets the pause at the cut, the other the
  // delay.
  EXPECT_EQ(delivery->splitAt, 27u / 2);
  EXPECT_EQ(delivery->pauseMs, 20u);
  EXPECT_EQ(delivery->delayMs, 30u);
  FaultPlan stray({Parse("stray:2")});
  EXPECT_EQ(stray.Shape("RF", ok)->bytes, Hex("FF FF 03 00 00 E5 15"));
}

TEST(Faults, CountedFaultsWearOffAndTargetsNarrowThem) {
  // For these kinds the number is how many replies are hit. The two silences use up the first RF
  // and the first RW; the swallowed RW must not use up the bad CRC, which waits for the next RW.
  FaultPlan plan({Parse("silent:2"), Parse("bad-crc:1@RW")});
  const Bytes reply = MakeReplyFrame(0);
  EXPECT_FALSE(plan.Shape("RF", reply).has_value());
  EXPECT_FALSE(plan.Shape("RW", reply).has_value());
  EXPECT_EQ(plan.Shape("RF", reply)->bytes, reply);
  EXPECT_NE(plan.Shape("RW", reply)->bytes, reply);  // the first RW reply that goes out
  EXPECT_EQ(plan.Shape("RW", reply)->bytes, reply);

  FaultPlan late({Parse("latency:900:2@FR")});
  // Only FR replies count against the 2. The FD in between is neither delayed nor counted, and the
  // third FR is on time again.
  const std::uint32_t delays[] = {900, 0, 900, 0, 0};
  const char* commands[] = {"FR", "FD", "FR", "FR", "FD"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(late.Shape(commands[i], reply)->delayMs, delays[i]) << i;

  // Without a number the fault does not wear off, and its target leaves other commands alone.
  FaultPlan always({Parse("silent@RR")});
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(always.Shape("RR", reply).has_value());
  EXPECT_TRUE(always.Shape("RF", reply).has_value());
}

}  // namespace
}  // namespace kestro
