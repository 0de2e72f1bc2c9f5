/*
 * Pins the exact bytes the request builders produce and the values read back from a clock reply.
 * Each expected payload has the same frame: total length (low byte first), 10, a command in ASCII,
 * 00, data length (low byte first), then the data, so a read without data is 9 bytes long. The
 * last test drives ReadSignClock with a scripted sender to check how often it asks and which
 * result it hands back.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "link/Bytes.h"
#include "sign/BaseCommands.h"
#include "sign/ClockCommands.h"

namespace kestro {
namespace {

std::string Hex(const SignRequest& request) {
  return ToHex(request.payload);
}

TEST(BaseCommands, SchedulePayloads) {
  const std::string header = "2C 00 10 57 42 53 00 23 00";
  // One section takes 7 bytes and five are sent even when all are off: 5 * 7 = 35 (23 hex) data
  // bytes, plus 9 before them, gives 44 (2C hex).
  const std::string zeros = "00 00 00 00 00 00 00";
  Schedule schedule{};
  EXPECT_EQ(Hex(ScheduleRequest(schedule)),
            header + " " + zeros + " " + zeros + " " + zeros + " " + zeros + " " + zeros);

  // 23:59:59 goes out as 24:00 (18 00), while 23:59:00 in section 2 stays 23:59 (17 3B) and
  // 7:30:45 just loses its seconds (07 1E).
  schedule[0] = {true, {8, 0}, SectionTimeOf({23, 59, 59}), 30};
  schedule[1] = {false, {7, 30}, {9, 0}, 40};  // off: zeros whatever it holds
  schedule[2] = {true, SectionTimeOf({7, 30, 45}), SectionTimeOf({23, 59, 0}), 0};
  schedule[4] = {true, {5, 6}, {7, 8}, 120};  // Other: only its limit speed
  const SignRequest request = ScheduleRequest(schedule);
  EXPECT_EQ(Hex(request), header + " 01 08 00 18 00 1E 00 " + zeros + " 01 07 1E 17 3B 00 00 " +
                              zeros + " 01 00 00 00 00 78 00");
  EXPECT_EQ(request.replyLength, 3);
}

TEST(BaseCommands, DaysBrightnessAndOutputPayloads) {
  // Automatic brightness sends 46 hex (70) whatever level is passed; only the fixed mode carries
  // the 85 (55 hex). The five output values fill six data bytes, as a 00 stands before the last
  // one.
  const struct {
    const char* name;
    SignRequest request;
    const char* payload;
  } cases[] = {
      {"Monday and Sunday", DaysRequest({true, false, false, false, false, false, true}),
       "11 00 10 57 42 44 00 08 00 00 01 00 00 00 00 00 01"},
      {"auto", BrightnessRequest(true, 85), "0B 00 10 57 42 42 00 02 00 02 46"},
      {"fixed 85", BrightnessRequest(false, 85), "0B 00 10 57 42 42 00 02 00 01 55"},
      {"fixed, nothing chosen", BrightnessRequest(false, 0), "0B 00 10 57 42 42 00 02 00 01 00"},
      {"initial output", OutputsRequest({1, 6, 1, 6, 6}),
       "0F 00 10 57 42 4D 00 06 00 01 06 01 06 00 06"},
      {"green flash 1.5", OutputsRequest({2, 15, 1, 4, 49}),
       "0F 00 10 57 42 4D 00 06 00 02 0F 01 04 00 31"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Hex(c.request), c.payload);
    EXPECT_EQ(c.request.replyLength, 3);
  }
}

TEST(ClockCommands, RequestsAndReply) {
  EXPECT_EQ(Hex(ClockReadRequest()), "09 00 10 52 42 54 00 00 00");
  EXPECT_EQ(ClockReadRequest().replyLength, 10);
  const ClockTime time{2024, 3, 15, 14, 5, 9};
  // The year travels high byte first (07 E8 = 2024), unlike the two length fields of the same
  // payload.
  EXPECT_EQ(Hex(ClockSetRequest(time)), "10 00 10 57 42 54 00 07 00 07 E8 03 0F 0E 05 09");
  EXPECT_EQ(ClockSetRequest(time).replyLength, 3);
  Bytes reply;
  ASSERT_TRUE(ParseHex("0A 00 00 07 E8 03 0F 0E 05 09", reply));
  EXPECT_EQ(ClockTimeFromReply(reply.data()), time);
  EXPECT_EQ(ClockTimeText(time), "2024-03-15T14:05:09");
}

TEST(ClockCommands, CalendarTimes) {
  // Years run from 1900 to 9999. The last case fills a two-byte year and five one-byte fields to
  // their maximum, the worst a reply could hold.
  const struct {
    ClockTime time;
    bool valid;
  } cases[] = {
      {{2024, 3, 15, 14, 5, 9}, true},    {{1900, 1, 1, 0, 0, 0}, true},
      {{9999, 12, 31, 23, 59, 59}, true}, {{2024, 2, 29, 0, 0, 0}, true},
      {{2023, 2, 29, 0, 0, 0}, false},    {{2024, 13, 1, 0, 0, 0}, false},
      {{2024, 0, 1, 0, 0, 0}, false},     {{2024, 1, 0, 0, 0, 0}, false},
      {{2024, 4, 31, 0, 0, 0}, false},    {{2024, 1, 1, 25, 0, 0}, false},
      {{2024, 1, 1, 24, 0, 0}, false},    {{2024, 1, 1, 0, 60, 0}, false},
      {{2024, 1, 1, 0, 0, 60}, false},    {{1899, 12, 31, 23, 59, 59}, false},
      {{10000, 1, 1, 0, 0, 0}, false},    {{65535, 255, 255, 255, 255, 255}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsCalendarTime(c.time), c.valid) << ClockTimeText(c.time);
  }
}

// Answers from a script, as a link would.
class ClockReplySender : public RequestSender {
 public:
  // Needs one entry for each Send: front() on an empty deque is undefined.
  std::deque<LinkResult> results;
  int sent = 0;
  LinkResult Send(const SignRequest& request, std::uint8_t* reply) override {
    ++sent;
    EXPECT_EQ(ToHex(request.payload), "09 00 10 52 42 54 00 00 00");
    const LinkResult result = results.front();
    results.pop_front();
    if (result == kLinkOk) {
      Bytes bytes;
      ParseHex("0A 00 00 07 E8 03 0F 0E 05 09", bytes);
      std::copy(bytes.begin(), bytes.end(), reply);
    }
    return result;
  }
};

TEST(ClockCommands, ReadMakesThreeAttemptsAndStopsWhenNothingCanBeSent) {
  const struct {
    const char* name;
    std::deque<LinkResult> results;
    int attempts;
    LinkResult result;
    bool time;
  } cases[] = {
      {"first", {kLinkOk}, 1, kLinkOk, true},
      {"third", {kLinkNoReply, kLinkBadCrc, kLinkOk}, 3, kLinkOk, true},
      {"none", {kLinkNoReply, kLinkNoReply, kLinkBadLength}, 3, kLinkBadLength, false},
      {"refused", {kLinkRequestRefused}, 0, kLinkRequestRefused, false},
      {"refused later", {kLinkNoReply, kLinkRequestRefused}, 1, kLinkRequestRefused, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClockReplySender sender;
    sender.results = c.results;
    const ClockReadOutcome outcome = ReadSignClock(sender);
    // A refused request is not an attempt, though it did reach Send: "refused later" has 1 attempt
    // but 2 sends.
    EXPECT_EQ(outcome.attempts, c.attempts);
    // The whole script was used, so the reader neither stopped early nor went on after a success
    // or a refusal.
    EXPECT_EQ(sender.sent, static_cast<int>(c.results.size()));
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.time.has_value(), c.time);
    if (c.time) {
      EXPECT_EQ(*outcome.time, (ClockTime{2024, 3, 15, 14, 5, 9}));
    }
  }
}

}  // namespace
}  // namespace kestro
