// The request bodies' decoding as a table: what each route takes, and a refusal naming the key
// for everything else.
#include <gtest/gtest.h>

#include <string>

#include "config/SettingsPart.h"
#include "serve/RequestBodies.h"

namespace kestro::serve {
namespace {

// Gives JSON bodies to the decoders and settings parts to LaySettingsPart, and checks both the
// decoded values and the refusals. The calls share one shape: the result tests true when the input
// is taken, and otherwise the reason is in the caller's error string. The tables compare only how
// a message begins, which is where the offending key stands, and a few good inputs are then
// decoded again to look at their fields. LaySettingsPart also needs the sign's present settings,
// and returns them with the part laid over, together with the groups it touched.
TEST(RequestBodiesTest, LinkBodies) {
  struct Case {
    const char* body;
    const char* error;  // "" when it decodes
  };
  // The delay is tried just past its upper limit, at 10001, and below zero. The row of brackets is
  // an array just as ["tcp"] is, yet its message is about depth, so the nesting is judged before
  // the type.
  const Case cases[] = {
      {R"({"tcp": "127.0.0.1:8001"})", ""},
      {R"({"tcp": "sign.depot", "fixedSchedule": true})", ""},
      {R"({"serial": "/dev/ttyUSB0", "delay": 200})", ""},
      {R"({"bluetooth": "00:12:6f:0a:bc:de"})", ""},
      {R"({})", "tcp, serial or bluetooth: give exactly one"},
      {R"({"tcp": "a", "serial": "b"})", "tcp, serial or bluetooth: give exactly one"},
      {R"({"tcp": 8000})", "tcp: not a text"},
      {R"({"tcp": "1.2.3.4:70000"})", "tcp: bad port '70000' (1..65535)"},
      {R"({"serial": ""})", "serial: not a device path"},
      {R"({"serial": "/dev/x", "delay": -5})", "delay: the reply delay is 0 to 10000 ms, not '-5'"},
      {R"({"serial": "/dev/x", "delay": "50"})", "delay: the reply delay"},
      {R"({"serial": "/dev/x", "delay": 10001})", "delay: the reply delay"},
      {R"({"tcp": "a", "delay": 5})", "delay: only a serial link has a reply delay"},
      {R"({"serial": "/dev/x", "fixedSchedule": true})", "fixedSchedule: a serial link"},
      {R"({"tcp": "a", "fixedSchedule": 1})", "fixedSchedule: not true or false"},
      {R"({"bluetooth": "00:12:6f:0a:bc"})", "bluetooth: bad address"},
      {R"({"tcp": "a", "port": 1})", "port: unknown key"},
      {R"(["tcp"])", "the body is not a JSON object"},
      {R"({"tcp": "a")", "the body is not a JSON object"},
      {"[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]", "the body is nested deeper"},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto args = DecodeLinkBody(c.body, error);
    // An empty expected text marks a body that must decode.
    if (c.error[0] == '\0') {
      EXPECT_TRUE(args) << c.body << ": " << error;
    } else {
      EXPECT_FALSE(args) << c.body;
      // Matching at position 0 means "starts with", so a row may give just the first words, as the
      // one for 10001 does.
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.body << ": " << error;
    }
  }
  std::string error;
  const auto serial = DecodeLinkBody(R"({"serial": "/dev/ttyUSB0", "delay": 200})", error);
  ASSERT_TRUE(serial);
  EXPECT_EQ(serial->description.kind, LinkKind::Serial);
  EXPECT_EQ(serial->description.device, "/dev/ttyUSB0");
  EXPECT_EQ(serial->description.delayMs, 200);
}

TEST(RequestBodiesTest, ClockAndDownloadBodies) {
  std::string error;
  const auto time = DecodeClockBody(R"({"set": "2026-12-17T10:00:00"})", error);
  ASSERT_TRUE(time) << error;
  // Turning the time back into text checks all its fields at once.
  EXPECT_EQ(ClockTimeText(*time), "2026-12-17T10:00:00");
  // Only acceptance is checked, since the value moves with the clock.
  EXPECT_TRUE(DecodeClockBody(R"({"set": "now"})", error));
  // 2026 is not a leap year, so the date is well formed but does not exist.
  EXPECT_FALSE(DecodeClockBody(R"({"set": "2026-02-29T10:00:00"})", error));
  EXPECT_FALSE(DecodeClockBody(R"({})", error));
  // The string still held the refusal of 29 February; the new reason must replace it, not be added
  // to it.
  EXPECT_EQ(error, "set: missing");
  const auto download = DecodeDownloadBody(R"({"folder": "north", "keepOnSign": true})", error);
  ASSERT_TRUE(download) << error;
  EXPECT_EQ(download->folder, "north");
  EXPECT_TRUE(download->keepOnSign);
  EXPECT_FALSE(DecodeDownloadBody(R"({"folder": 1})", error));
  EXPECT_EQ(error, "folder: not a text");
}

TEST(RequestBodiesTest, SettingsPartsAreLaidOverTheSignsValues) {
  SignSettings sign;
  // Rows count from 0 here and from 1 in JSON: schedule[1] is the second row, while Item1 is
  // schedule[0].
  sign.schedule[1] = {true, SectionTimeOf({8, 0, 0}), SectionTimeOf({9, 0, 0}), 40};
  // If the sign's own values were checked as well, even the part that only sets the range would be
  // refused.
  sign.limitMode = 7;  // a value no list names, in a group the part does not touch
  struct Case {
    const char* part;
    const char* error;
  };
  // The refusals give the whole path to the value, such as settings.schedule.Item1.start for the
  // hour 25.
  const Case cases[] = {
      {R"({"radar": {"range": 3}})", ""},
      {R"({"schedule": {"Item1": {"on": true, "start": "07:00:00", "end": "19:30:00", "limitSpeed": 50}}})",
       ""},
      {R"({"radar": {"range": 12}})", "settings.radar.range: 12 is not in the list 1..9"},
      {R"({"radar": {"rang": 3}})", "settings.radar.rang: unknown key"},
      {R"({"radar": 3})", "settings.radar: not an object"},
      {R"({"colour": 3})", "settings.colour: unknown key"},
      {R"({"limitMode": "Limit Sideways"})",
       "settings.limitMode: \"Limit Sideways\" is not one of"},
      {R"({"schedule": {"Item1": {"on": true, "start": "25:00:00", "end": "19:30:00", "limitSpeed": 50}}})",
       "settings.schedule.Item1.start:"},
      {R"({})", "settings: not an object naming one or more groups"},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto part = LaySettingsPart(sign, nlohmann::ordered_json::parse(c.part), error);
    if (c.error[0] == '\0') {
      EXPECT_TRUE(part) << c.part << ": " << error;
    } else {
      EXPECT_FALSE(part) << c.part;
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.part << ": " << error;
    }
  }
  std::string error;
  const auto part = LaySettingsPart(
      sign,
      nlohmann::ordered_json::parse(
          R"({"schedule": {"Item1": {"on": true, "start": "07:00:00", "end": "19:30:00", "limitSpeed": 50}}, "radar": {"speedUnit": "MPH"}})"),
      error);
  ASSERT_TRUE(part) << error;
  EXPECT_TRUE(part->groups.Has(SettingGroup::Schedule));
  EXPECT_TRUE(part->groups.Has(SettingGroup::SpeedUnit));
  // The groups are finer than the JSON objects: the part has a "radar" object, but only its
  // speedUnit, so Range must not count as touched.
  EXPECT_FALSE(part->groups.Has(SettingGroup::Range));
  EXPECT_EQ(part->settings.schedule[0].limitSpeed, 50);
  // The row the part does not name keeps the sign's.
  EXPECT_TRUE(part->settings.schedule[1].on);
  // The 40 set on the sign above, not the 50 that the part gives to Item1.
  EXPECT_EQ(part->settings.schedule[1].limitSpeed, 40);
  // "MPH" in the JSON is held as the single letter M.
  EXPECT_EQ(part->settings.speedUnit, 'M');
}

}  // namespace
}  // namespace kestro::serve
