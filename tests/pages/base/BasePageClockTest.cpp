// The clock group's "Read": three attempts of its own, silent failures, one message for a date
// no calendar holds, nothing while another request runs.
#include <gtest/gtest.h>

#include <QTimer>
#include <future>

#include "link/Bytes.h"
#include "tests/pages/base/BasePageFixture.h"

namespace kestro::test {
namespace {

Bytes ClockReply(const char* hex) {
  Bytes reply;
  // EXPECT rather than ASSERT, because an ASSERT can't be used in a function that returns a value.
  EXPECT_TRUE(ParseHex(hex, reply));
  return reply;
}

class BasePageClock : public BasePageFixture {
 protected:
  // Puts both pickers on a known moment that no reply here contains, so ExpectUnchanged can tell
  // an untouched picker from a filled one.
  BasePageClock() {
    Control<QDateEdit>(kClockDate)->setDate(QDate(2001, 2, 3));
    Picker(kClockTime)->setTime(QTime(4, 5, 6));
  }
  QDate Date() { return Control<QDateEdit>(kClockDate)->date(); }
  QTime Time() { return Picker(kClockTime)->time(); }
  void ExpectUnchanged() {
    EXPECT_EQ(Date(), QDate(2001, 2, 3));
    EXPECT_EQ(Time(), QTime(4, 5, 6));
  }
};

TEST_F(BasePageClock, TwoFailuresThenASuccessShowTheThirdReply) {
  // The year takes two bytes, high byte first: 07 E8 is 7 * 256 + 232 = 2024. Month, day, hour,
  // minute and second follow with one byte each.
  link->answers = {{kLinkNoReply, {}},
                   {kLinkBadCrc, {}},
                   {kLinkOk, ClockReply("0A 00 00 07 E8 03 0F 0E 05 09")}};
  Click(kClockRead);
  ASSERT_EQ(link->calls.size(), 3u);
  for (const auto& call : link->calls) {
    EXPECT_EQ(ToHex(call.payload), "09 00 10 52 42 54 00 00 00");
    EXPECT_EQ(call.n, 10);
  }
  EXPECT_EQ(Date(), QDate(2024, 3, 15));
  EXPECT_EQ(Time(), QTime(14, 5, 9));
  EXPECT_TRUE(messages.messages.empty());
}

TEST_F(BasePageClock, ThreeFailuresShowNothingAndChangeNothing) {
  // The fourth answer would succeed. A page that tried once more would use it and move the
  // pickers.
  link->answers = {{kLinkNoReply, {}},
                   {kLinkNoReply, {}},
                   {kLinkBadLength, {}},
                   {kLinkOk, ClockReply("0A 00 00 07 E8 03 0F 0E 05 09")}};
  Click(kClockRead);
  EXPECT_EQ(link->calls.size(), 3u);
  EXPECT_TRUE(messages.messages.empty());
  ExpectUnchanged();
}

TEST_F(BasePageClock, ADateNoCalendarHoldsIsSaidOnceAndThePickersStay) {
  // 1 January 1899 is a real day but is refused like the others. The message shows the values as
  // received, with short ones padded to two digits.
  const struct {
    const char* name;
    const char* reply;
    const char* shown;
  } cases[] = {
      {"month 13", "0A 00 00 07 E8 0D 0F 0E 05 09", "2024-13-15 14:05:09"},
      {"day 0", "0A 00 00 07 E8 03 00 0E 05 09", "2024-03-00 14:05:09"},
      {"hour 25", "0A 00 00 07 E8 03 0F 19 05 09", "2024-03-15 25:05:09"},
      {"year 1899", "0A 00 00 07 6B 01 01 00 00 00", "1899-01-01 00:00:00"},
      {"30 February", "0A 00 00 07 E8 02 1E 00 00 00", "2024-02-30 00:00:00"},
      {"every byte 255", "0A 00 00 FF FF FF FF FF FF FF", "65535-255-255 255:255:255"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.messages.clear();
    link->calls.clear();
    link->answers = {{kLinkOk, ClockReply(c.reply)}};
    Click(kClockRead);
    // The request itself succeeded, so a bad date is not a reason for another attempt.
    EXPECT_EQ(link->calls.size(), 1u);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_TRUE(messages.messages[0].text.contains("invalid date"))
        << messages.messages[0].text.toStdString();
    EXPECT_TRUE(messages.messages[0].text.contains(c.shown))
        << messages.messages[0].text.toStdString();
    EXPECT_EQ(messages.messages[0].caption, "KestroSetup");
    ExpectUnchanged();
  }
}

TEST_F(BasePageClock, NoReadWhileAnotherRequestRuns) {
  // Holds the "Setting" request open until the timer has run. The wait and the timer need
  // different threads: if the link waited on the thread that runs the event loop, the timer could
  // never release it.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  link->duringTransact = [released] { released.wait(); };
  QTimer::singleShot(0, [&] {
    page.OnReadClock();  // as if the button got through while "Setting" is out
    release.set_value();
  });
  Click(kClockSetting);
  ASSERT_EQ(link->calls.size(), 1u);
  // The clock's read request also has 'T' here but 'R' two bytes before, so the 'W' below proves
  // that the one call is the write.
  EXPECT_EQ(link->calls[0].payload[5], 'T');
  EXPECT_EQ(link->calls[0].payload[3], 'W');
  EXPECT_TRUE(messages.messages.empty());
  ExpectUnchanged();
}

}  // namespace
}  // namespace kestro::test
