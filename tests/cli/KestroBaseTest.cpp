// kestro's Base page commands (set schedule, days, brightness, output; clock read and set), the
// built program against the built kestro-sim, checked against the state the simulated sign
// keeps in its data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "link/Bytes.h"
#include "tests/cli/KestroSimFixture.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SimProcess.h"

namespace kestro {
namespace {

using test::RunProgram;
using test::SimOptions;
using test::SimProcess;

class KestroBaseTest : public test::KestroSimFixture {
 protected:
  // Reads the state afresh on each call, so call it after the command whose effect is wanted. A
  // missing "work" entry throws and so fails the test.
  Bytes Work() const {
    Bytes work;
    EXPECT_TRUE(ParseHex(State().at("work").get<std::string>(), work));
    EXPECT_EQ(work.size(), 82u);
    return work;
  }
  // The work block the sign sent in its last reply to "RW".
  Bytes SentWork() const {
    // Each "RW" reply overwrites the one before, so the last one stays; with none, the result is
    // empty. Three bytes in front and two at the end are cut away, which leaves 82 of an 87-byte
    // reply.
    Bytes block;
    for (const test::SimLogFrame& reply : sim_->Sent()) {
      if (reply.command == "RW") block.assign(reply.bytes.begin() + 3, reply.bytes.end() - 2);
    }
    return block;
  }
  std::string Hex(const Bytes& bytes, std::size_t from, std::size_t count) const {
    return ToHex(bytes.data() + from, count);
  }
};

TEST_F(KestroBaseTest, SettingsReachTheSignsState) {
  StartSim();
  // Positions count from 0 in the work block. Schedule rows start 8 bytes apart, each with on,
  // start hour and minute, end hour and minute, then limit: 07:30:45-23:59:00@199 is kept as 01 07
  // 1E 17 3B C7. The output bytes at 54 are red mode, green mode, red time and green time, so the
  // words' order differs from the block's.
  struct Case {
    std::vector<std::string> args;
    std::vector<std::pair<std::size_t, const char*>> state;  // work block bytes afterwards
  } cases[] = {
      {{"days", "mon,tue,sun"}, {{1, "01 01 00 00 00 00 01"}}},
      {{"brightness", "fixed", "80"}, {{61, "01 50"}}},
      {{"brightness", "auto"}, {{61, "02 46"}}},
      {{"output", "green=flash:1.5", "red=static:0.4", "third=4.9"},
       {{54, "01 02 04 0F"}, {59, "31"}}},
      {{"schedule", "1=08:00-24:00@30", "2=07:30:45-23:59:00@199", "3=off", "4=off", "other=120"},
       {{8, "01 08 00 18 00 1E"},
        {16, "01 07 1E 17 3B C7"},
        {24, "00 00 00 00 00 00"},
        {32, "00 00 00 00 00 00"},
        {40, "01 00 00 00 00 78"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    std::vector<std::string> args{"set"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto run = Kestro(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out + run.err, "");
    const Bytes work = Work();
    for (const auto& [from, hex] : c.state) {
      // Turns the length of the hex text into a byte count: "01 50" has 5 characters, and (5 + 1)
      // / 3 gives 2.
      EXPECT_EQ(Hex(work, from, (std::string(hex).size() + 1) / 3), hex) << "from byte " << from;
    }
  }
  // Every set was one request: nothing needed reading first.
  for (const test::SimLogFrame& frame : sim_->Received()) EXPECT_NE(frame.command, "RW");

  // kestro read names the fields as the block does.
  const auto read = Kestro({"read"});
  EXPECT_EQ(read.exitCode, 0) << read.err;
  // These lines rest on the last case of each setting, so brightness shows Auto and 70, not the
  // fixed 80 set before it. An end of 24:00 is shown as 23:59:59.
  for (const char* line :
       {"  weekDays          Mon on  Tue on  Wed off  Thu off  Fri off  Sat off  Sun on\n",
        "  Item1             on   08:00 - 23:59:59  limit 30\n",
        "  Item3             off  00:00 - 00:00  limit 0\n", "  Other             on   limit 120\n",
        "  greenMode         2 (Flash)\n", "  greenTime         15 (1.5 S)\n",
        "  brightnessMode    2 (Auto)\n", "  brightnessLevel   70\n"}) {
    EXPECT_NE(read.out.find(line), std::string::npos) << line << "in:\n" << read.out;
  }
}

TEST_F(KestroBaseTest, PartsNotNamedKeepWhatTheSignHolds) {
  StartSim();
  const auto schedule = Kestro({"set", "schedule", "2=off", "other=off"});
  EXPECT_EQ(schedule.exitCode, 0) << schedule.err;
  // Naming only some rows makes the program read the block first, and that reply is the sign's
  // content before the write.
  const Bytes before = SentWork();
  // Stops here if no read took place, since the comparisons below index into this block.
  ASSERT_EQ(before.size(), 82u);
  const Bytes after = Work();
  EXPECT_EQ(Hex(after, 8, 6), Hex(before, 8, 6));     // Item1 as it was
  EXPECT_EQ(Hex(after, 16, 6), "00 00 00 00 00 00");  // Item2 off
  EXPECT_EQ(Hex(after, 24, 6), Hex(before, 24, 6));   // Item3
  EXPECT_EQ(after[40], 0);                            // Other off

  const auto output = Kestro({"set", "output", "third=2.0"});
  EXPECT_EQ(output.exitCode, 0) << output.err;
  const Bytes outputs = Work();
  // The earlier schedule command left the output bytes alone, so the first block still serves for
  // comparison.
  EXPECT_EQ(Hex(outputs, 54, 4), Hex(before, 54, 4));
  EXPECT_EQ(outputs[59], 20);
}

TEST_F(KestroBaseTest, ValuesTheListsCannotSendAreRefusedBeforeAnythingIsSent) {
  StartSim();
  // Includes dates that have the right form but do not exist, such as month 13 and 29 February in
  // 2023, which is no leap year.
  const std::vector<std::vector<std::string>> cases = {
      {"set", "schedule", "1=08:00-09:00@5"},  {"set", "schedule", "5=off"},
      {"set", "schedule", "1=25:00-26:00@30"}, {"set", "days", "mon,xyz"},
      {"set", "brightness", "fixed", "101"},   {"set", "brightness", "dim"},
      {"set", "output", "green=flash:5.0"},    {"set", "output", "green=blink:1.0"},
      {"clock", "set", "2024-13-01T00:00:00"}, {"clock", "set", "2023-02-29T12:00:00"},
      {"clock", "set", "1899-12-31T23:59:59"}, {"clock", "set", "tomorrow"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c[1] + " " + c.back());
    const auto run = Kestro(c);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  // Stricter than an empty list of frames: a connection that was opened and closed without sending
  // would show up here.
  for (const std::string& line : sim_->LogLines()) {
    EXPECT_EQ(line.find("connect"), std::string::npos) << line;
  }
  EXPECT_TRUE(sim_->Received().empty());
}

TEST_F(KestroBaseTest, ClockSetThenRead) {
  StartSim();
  const auto set = Kestro({"clock", "set", "2024-03-15T14:05:09"});
  EXPECT_EQ(set.exitCode, 0) << set.err;
  EXPECT_EQ(set.out + set.err, "");
  // The sign keeps its clock as an offset from the host's (UTC) clock.
  std::tm when{};
  // tm counts years from 1900 and months from 0, so March is 2.
  when.tm_year = 2024 - 1900;
  when.tm_mon = 2;
  when.tm_mday = 15;
  when.tm_hour = 14;
  when.tm_min = 5;
  when.tm_sec = 9;
  const std::int64_t target = timegm(&when);
  // The sign's time is the host's time plus the offset. It has run on since the command, so it may
  // be a few seconds past the time set but never before it.
  const std::int64_t signNow = State().at("clockOffset").get<std::int64_t>() + std::time(nullptr);
  EXPECT_GE(signNow - target, 0);
  EXPECT_LT(signNow - target, 60);

  const auto read = Kestro({"clock", "read"});
  EXPECT_EQ(read.exitCode, 0) << read.err;
  // Finding the text at position 0 means the output starts with it. Leaving out the last minute
  // digit accepts 14:05 to 14:09, so a slow run still passes.
  EXPECT_EQ(read.out.rfind("2024-03-15T14:0", 0), 0u) << read.out;
  const auto json = Kestro({"clock", "read", "--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const auto object = nlohmann::json::parse(json.out);
  EXPECT_EQ(object.at("year"), 2024);
  EXPECT_EQ(object.at("month"), 3);
  EXPECT_EQ(object.at("valid"), true);
  EXPECT_EQ(object.at("attempts"), 1);

  EXPECT_EQ(Kestro({"clock", "set"}).exitCode, 0);  // now
  const std::int64_t offset = State().at("clockOffset").get<std::int64_t>();
  // Local time as if it were the sign's UTC: the offset is this machine's zone, within a minute.
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_gmtoff is in seconds east of UTC, so on a machine one hour ahead the offset should be near
  // 3600. The margin allows for the time between the command and this check.
  EXPECT_LT(std::llabs(offset - local.tm_gmtoff), 60);
}

// Waits out the socket link's attempts: two whole Transacts (about 4.5 seconds).
TEST_F(KestroBaseTest, ClockReadMakesThreeAttemptsOfItsOwn) {
  // Each Transact sends its request three times, so six unanswered frames use up two of them and
  // the first frame of the third is answered.
  StartSim(SimOptions().Fault("silent:6@RBT"));
  const auto json = Kestro({"clock", "read", "--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  EXPECT_EQ(nlohmann::json::parse(json.out).at("attempts"), 3);
}

// Waits out three whole Transacts (about 7 seconds).
TEST_F(KestroBaseTest, ClockReadOfASilentSignFails) {
  StartSim(SimOptions().Fault("silent@RBT"));
  const auto run = Kestro({"clock", "read"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "kestro: Error 0X42: no complete reply arrived\n"
            "kestro: Nothing answered on 127.0.0.1 port " +
                std::to_string(sim_->Port()) +
                ": check that it is the sign's address, that the sign is powered, and "
                "that its link is set to the same speed (57600 baud, 8E1)\n");
  int requests = 0;
  for (const test::SimLogFrame& frame : sim_->Received()) requests += frame.command == "RBT";
  // Three attempts by clock read, each sending three frames, make nine.
  EXPECT_EQ(requests, 9);
}

TEST_F(KestroBaseTest, ASettingTheSignRefusesIsAFailure) {
  // The sign does answer here, so the message names its status and the advice about address, power
  // and speed must not follow.
  StartSim(SimOptions().Fault("status:1@WBD"));
  const auto run = Kestro({"set", "days", "all"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "kestro: Error 0X48: the sign answered with a nonzero status (status 0x01)\n");
}

}  // namespace
}  // namespace kestro
