// kestro read and kestro set radar, the built program, against the built kestro-sim.
#include <gtest/gtest.h>

#include <algorithm>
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

using test::Holds;
using test::RunProgram;
using test::SimOptions;
using test::SimProcess;

// Runs kestro against a simulator that each test starts first, some with a fault built in, and
// compares what the program prints with what the simulator logged. Sent() supplies the reply bytes
// that the JSON output must repeat, and Received() the requests that a setting must produce.
// Settings stay in the simulator for the length of a test, so a later read can show them. Exit
// code 2 marks values refused before any connection, 1 a failure in the exchange with the sign.
class KestroSimTest : public test::KestroSimFixture {
 protected:
  // The block the sim sent in its reply to command: reply bytes 3 on, without the CRC.
  std::string SentBlockHex(const std::string& command) const {
    // Takes the first reply to the command. The 5 bytes left out are 3 in front and 2 of CRC, so a
    // reply of 27 bytes yields the 22 of the factory block. The subtraction is unsigned, so a
    // matching reply must have at least 5 bytes.
    for (const test::SimLogFrame& reply : sim_->Sent()) {
      if (reply.command == command) return ToHex(reply.bytes.data() + 3, reply.bytes.size() - 5);
    }
    // Not hex, so a comparison with a block fails and the failure message says why.
    return "none sent";
  }
};

TEST_F(KestroSimTest, ReadPrintsTheFreshSignFieldByField) {
  StartSim();
  const auto run = Kestro({"read"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Each piece must occur byte for byte, odd spellings and the blank in "(Waring )" included; the
  // order of the pieces among themselves is not checked. Values are stored low byte first: 2C 01
  // is 0x012C, the 300 of ENVI Low, and 84 03 is 0x0384, the 900 of ENVI High. In the radar bytes
  // 4F is the letter O and 4B the letter K.
  const char* const lines[] = {
      // The factory block's fields by their display names, in their groups.
      "Factory\n"
      "  Display\n"
      "    Devict Type     2 (Led Panel)\n"
      "    Device Color    2 (Two Color)\n"
      "    Max Range       99 (Max 99)\n"
      "    Symbol          1 (Waring )\n"
      "  Radar Type        2\n"
      "  Photosensitive\n"
      "    ENVI Low        300\n"
      "    ENVI High       900\n",
      ("  bytes             02 02 63 01 00 02 00 00 2C 01 84 03 01 00 05 00\n"
       "                    31 32 33 34 00 00\n"),
      "\nWork\n",
      "  weekDays          Mon on  Tue on  Wed on  Thu on  Fri on  Sat off  Sun off\n",
      "  Item1             on   07:00 - 09:00  limit 30\n",
      "  Item2             on   11:30 - 13:30  limit 40\n",
      "  Item4             off  20:00 - 23:59:59  limit 50\n",
      "  Other             on   limit 50\n",
      "  limitMode         1 (Limit Up)\n",
      "  brightnessMode    2 (Auto)\n",
      "\nRadar\n",
      "  direction         O (Opposite)\n",
      "  range             8\n",
      "  speedUnit         K (KPH)\n",
      "  cosVertical       25\n",
      "  bytes             4F 08 4B 00 19 19 00 00 00 00\n",
  };
  for (const char* line : lines) EXPECT_TRUE(Holds(run.out, line)) << line << "in:\n" << run.out;
}

TEST_F(KestroSimTest, ReadJsonHoldsTheBlocksAsSent) {
  StartSim();
  const auto run = Kestro({"read", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto json = nlohmann::json::parse(run.out);  // throws, failing the test, if not JSON
  EXPECT_EQ(json.at("factory").at("hex"), SentBlockHex("RF"));
  EXPECT_EQ(json.at("work").at("hex"), SentBlockHex("RW"));
  EXPECT_EQ(json.at("radar").at("hex"), SentBlockHex("RR"));
  EXPECT_EQ(json.at("factory").at("deviceType"), 2);
  EXPECT_EQ(json.at("factory").at("deviceTypeName"), "Led Panel");
  EXPECT_EQ(json.at("factory").at("enviLow"), 300);
  EXPECT_EQ(json.at("factory").at("labels").at("deviceType"), "Devict Type");
  EXPECT_EQ(json.at("factory").at("labels").at("enviHigh"), "ENVI High");
  // JSON arrays compare in order, so this also fixes the sequence of the fields within a group.
  EXPECT_EQ(json.at("factory").at("groups").at("Display"),
            nlohmann::json({"deviceType", "deviceColor", "maxRange", "symbol"}));
  EXPECT_EQ(json.at("factory").at("groups").at("Photosensitive"),
            nlohmann::json({"enviLow", "enviHigh"}));
  // The index counts from 0, so 3 is the fourth section, printed as Item4 by the plain read.
  EXPECT_EQ(json.at("work").at("sections").at(3).at("end"), "23:59:59");
  EXPECT_EQ(json.at("radar").at("range"), 8);
  EXPECT_EQ(json.at("radar").at("speedUnitName"), "KPH");
  EXPECT_FALSE(json.contains("error"));
}

TEST_F(KestroSimTest, SetRadarSendsWhatThePageSendsAndReadShowsIt) {
  StartSim();
  // The payload carries the command and the value as sent: 57 72 52 is "WrR" in ASCII, and 03 is
  // range 3. Names become single letters, MPH to 4D (M) and all to 41 (A); a lower-case s is
  // accepted and goes out as 53 (S).
  struct Case {
    const char* setting;
    const char* value;
    const char* payload;
  } cases[] = {
      {"range", "3", "0A 00 10 57 72 52 00 01 00 03"},
      {"speed-unit", "MPH", "0A 00 10 57 72 53 00 01 00 4D"},
      {"cos-vertical", "0", "0A 00 10 57 72 56 00 01 00 00"},
      {"cos-horizontal", "30", "0A 00 10 57 72 48 00 01 00 1E"},
      {"direction", "all", "0A 00 10 57 72 44 00 01 00 41"},
      {"target-type", "s", "0A 00 10 57 72 54 00 01 00 53"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " " + c.value);
    const auto run = Kestro({"set", "radar", c.setting, c.value});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // A setting that succeeds prints nothing; joining both streams checks them at once.
    EXPECT_EQ(run.out + run.err, "");
    // back() on an empty list is undefined, hence ASSERT and not EXPECT.
    ASSERT_FALSE(sim_->Received().empty());
    // The log grows from case to case, so only its last request belongs to the command just run.
    EXPECT_EQ(ToHex(sim_->Received().back().Payload()), c.payload);
  }
  // All cases went to the same simulator, so one read shows their combined result.
  const auto read = Kestro({"read"});
  EXPECT_EQ(read.exitCode, 0) << read.err;
  for (const char* line :
       {"  range             3\n", "  speedUnit         M (MPH)\n", "  direction         A (All)\n",
        "  cosHorizontal     30\n", "  cosVertical       0\n"}) {
    EXPECT_TRUE(Holds(read.out, line)) << line;
  }
}

TEST_F(KestroSimTest, ValueNoListOffersIsRefusedBeforeAnythingIsSent) {
  StartSim();
  // Values just past an edge (0 and 10, 31, 256), a number with a letter behind it, an empty
  // value, unknown names, and last a setting that radar does not have.
  const std::vector<std::vector<std::string>> cases = {
      {"range", "0"},           {"range", "10"},         {"range", "3x"},       {"range", ""},
      {"cos-horizontal", "31"}, {"cos-vertical", "256"}, {"speed-unit", "KMH"}, {"direction", "X"},
      {"target-type", "L"},     {"target-type", "Fast"}, {"brightness", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0] + " '" + c[1] + "'");
    const auto run = Kestro({"set", "radar", c[0], c[1]});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // The message quotes either the value or the setting's name; the latter covers "brightness",
    // where the value 1 is not what is wrong.
    EXPECT_TRUE(Holds(run.err, "'" + c[1] + "'") || Holds(run.err, "'" + c[0] + "'")) << run.err;
  }
  // Not even a connection was made.
  for (const std::string& line : sim_->LogLines()) EXPECT_FALSE(Holds(line, "connect")) << line;
  EXPECT_TRUE(sim_->Received().empty());
}

TEST_F(KestroSimTest, SettingTheSignRefusesIsAFailure) {
  // WrR is the command that sets the range, so the fault meets exactly the request sent below.
  StartSim(SimOptions().Fault("status:1@WrR"));
  const auto run = Kestro({"set", "radar", "range", "3"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "kestro: Error 0X48: the sign answered with a nonzero status (status 0x01)\n");
}

// Waits out the socket link's three attempts on "RR" (about 2.3 seconds).
TEST_F(KestroSimTest, SilentRadarBlockPrintsTheFirstTwoThenTheError) {
  // The blocks are asked for in the order RF, RW, RR, so the first two have been answered when the
  // silence begins, and their text must not be lost.
  StartSim(SimOptions().Fault("silent@RR"));
  const auto run = Kestro({"read"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(Holds(run.out, "Factory\n")) << run.out;
  EXPECT_TRUE(Holds(run.out, "\nWork\n")) << run.out;
  EXPECT_TRUE(Holds(run.out, "  Item1             on   07:00 - 09:00  limit 30\n")) << run.out;
  EXPECT_FALSE(Holds(run.out, "\nRadar\n")) << run.out;
  EXPECT_EQ(run.err, "kestro: Error 0X42: no complete reply arrived\n");
}

TEST_F(KestroSimTest, ReadJsonAfterAFailureHoldsTheBlocksThatArrivedAndTheError) {
  // The fault hits the second of three blocks. That radar is missing as well shows that reading
  // stops at the first failure.
  StartSim(SimOptions().Fault("bad-crc@RW"));
  const auto run = Kestro({"read", "--json"});
  EXPECT_EQ(run.exitCode, 1);
  const auto json = nlohmann::json::parse(run.out);
  EXPECT_EQ(json.at("factory").at("hex"), SentBlockHex("RF"));
  EXPECT_FALSE(json.contains("work"));
  EXPECT_FALSE(json.contains("radar"));
  // 69 is 0x45, the same code as in the text.
  EXPECT_EQ(json.at("error").at("code"), 69);
  EXPECT_EQ(json.at("error").at("text"), "Error 0X45");
  EXPECT_EQ(run.err, "kestro: Error 0X45: a reply arrived with a wrong checksum\n");
}

}  // namespace
}  // namespace kestro
