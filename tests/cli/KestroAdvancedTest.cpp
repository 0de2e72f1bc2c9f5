// kestro set cut-speed, set limit-mode, test display and test photo, the built program against
// the built kestro-sim, checked against what the sign then keeps (its state file).
#include <gtest/gtest.h>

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

// Zero-based positions in the sign's work block, as kept in its state file.
constexpr std::size_t kCutSpeedByte = 48;
constexpr std::size_t kLimitModeByte = 52;

class KestroAdvancedTest : public test::KestroSimFixture {
 protected:
  // Gives -1 when the state is unreadable, its hex does not parse or the block is too short. No
  // byte can equal -1, so a missing state fails the comparison instead of passing by chance.
  int WorkByte(std::size_t at) const {
    Bytes work;
    const nlohmann::json state = State();
    if (!state.is_object() || !ParseHex(state.value("work", ""), work) || work.size() <= at) {
      return -1;
    }
    return work[at];
  }
  // The placeholder text matches no payload, so a run that sent nothing fails with a readable
  // message.
  std::string LastPayload() const {
    const auto received = sim_->Received();
    return received.empty() ? "nothing received" : ToHex(received.back().Payload());
  }
};

TEST_F(KestroAdvancedTest, SetCutSpeedAndLimitModeChangeTheSignsWorkBlock) {
  StartSim();
  // The value is the last byte of the payload: 42 goes out as 2A and 199 as C7. The order matters,
  // because the read after the loop expects what the last case of each setting left, 10 and 2.
  // Neighbouring cases of one setting also differ, so each must really change the byte.
  struct Case {
    std::vector<std::string> args;
    const char* payload;
    std::size_t byte;
    int value;
  } cases[] = {
      {{"set", "cut-speed", "42"}, "0A 00 10 57 41 43 00 01 00 2A", kCutSpeedByte, 42},
      {{"set", "cut-speed", "199"}, "0A 00 10 57 41 43 00 01 00 C7", kCutSpeedByte, 199},
      {{"set", "cut-speed", "10"}, "0A 00 10 57 41 43 00 01 00 0A", kCutSpeedByte, 10},
      {{"set", "limit-mode", "down"}, "0A 00 10 57 41 4C 00 01 00 02", kLimitModeByte, 2},
      {{"set", "limit-mode", "Middle"}, "0A 00 10 57 41 4C 00 01 00 03", kLimitModeByte, 3},
      {{"set", "limit-mode", "1"}, "0A 00 10 57 41 4C 00 01 00 01", kLimitModeByte, 1},
      {{"set", "limit-mode", "2"}, "0A 00 10 57 41 4C 00 01 00 02", kLimitModeByte, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args[2]);
    const auto run = Kestro(c.args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // A set that succeeds prints nothing at all; joining both streams checks them together.
    EXPECT_EQ(run.out + run.err, "");
    EXPECT_EQ(LastPayload(), c.payload);
    EXPECT_EQ(WorkByte(c.byte), c.value);
  }
  // kestro read shows what the sign now holds.
  const auto read = Kestro({"read"});
  EXPECT_EQ(read.exitCode, 0) << read.err;
  EXPECT_NE(read.out.find("  cutSpeed          10\n"), std::string::npos) << read.out;
  EXPECT_NE(read.out.find("  limitMode         2 (Limit Down)\n"), std::string::npos) << read.out;
}

TEST_F(KestroAdvancedTest, ValuesTheListsDoNotOfferAreRefusedBeforeAnythingIsSent) {
  StartSim();
  const std::vector<std::vector<std::string>> cases = {
      {"cut-speed", "9"},  {"cut-speed", "200"}, {"cut-speed", "fast"},
      {"limit-mode", "0"}, {"limit-mode", "4"},  {"limit-mode", "sideways"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0] + " '" + c[1] + "'");
    const auto run = Kestro({"set", c[0], c[1]});
    // Status 2 marks a value refused by the program itself; a sign that refuses or stays silent
    // gives 1, as the fault test below shows.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "kestro: " + c[0] + ": '" + c[1] + "' is not " +
                           (c[0] == "cut-speed" ? "a number from 10 to 199\n"
                                                : "one of up, down, middle (or 1, 2, 3)\n"));
  }
  // Checked once after the loop, so it covers all six runs: one frame from any of them would fail
  // it.
  EXPECT_TRUE(sim_->Received().empty());
}

TEST_F(KestroAdvancedTest, TestDisplayRunsTheSignsDisplayTest) {
  StartSim();
  // Run twice because the sign keeps a running count: 1 and then 2 shows that each command ran the
  // test exactly once.
  for (int expected : {1, 2}) {
    const auto run = Kestro({"test", "display"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out + run.err, "");
    EXPECT_EQ(LastPayload(), "09 00 10 4F 54 44 00 00 00");
    EXPECT_EQ(State().value("displayTests", -1), expected);
  }
}

TEST_F(KestroAdvancedTest, TestPhotoPrintsTheReadingTheSignSent) {
  StartSim();
  // The reading the sign sent last: reply bytes 3-4, high byte first.
  auto sentReading = [this] {
    // Looks at the simulator's log when called, so each use after a run follows the newest reply.
    // Reply bytes 01 2C, for example, would read as 1 * 256 + 44 = 300. The size check keeps the
    // indexing in range and turns any other reply into text that no reading matches.
    const auto sent = sim_->Sent();
    if (sent.empty() || sent.back().bytes.size() != 7) return std::string("no OTP reply");
    return std::to_string(sent.back().bytes[3] * 256 + sent.back().bytes[4]);
  };
  const auto run = Kestro({"test", "photo"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(LastPayload(), "09 00 10 4F 54 50 00 00 00");
  EXPECT_EQ(run.out, sentReading() + "\n");

  const auto json = Kestro({"test", "photo", "--json"});
  EXPECT_EQ(json.exitCode, 0) << json.err;
  const auto parsed = nlohmann::json::parse(json.out);  // throws, failing the test, if not JSON
  // get<int> throws on a JSON string, so this also holds the field to being a number.
  EXPECT_EQ(std::to_string(parsed.at("photoSensor").get<int>()), sentReading());
}

TEST_F(KestroAdvancedTest, ARefusedOrSilentTestIsAFailure) {
  // The photo test gets a reply with status 3, while the display test gets no reply at all;
  // neither fault has a count, so both last for the whole test.
  StartSim(SimOptions().Fault("status:3@OTP").Fault("silent@OTD"));
  const auto photo = Kestro({"test", "photo", "--json"});
  EXPECT_EQ(photo.exitCode, 1);
  EXPECT_EQ(photo.err,
            "kestro: Error 0X48: the sign answered with a nonzero status (status 0x03)\n");
  const auto json = nlohmann::json::parse(photo.out);
  // JSON carries the code in decimal: 72 is the 0X48 of the text message.
  EXPECT_EQ(json.at("error").at("code"), 72);
  EXPECT_EQ(json.at("error").at("status"), 3);
  EXPECT_FALSE(json.contains("photoSensor"));

  const auto text = Kestro({"test", "photo"});
  EXPECT_EQ(text.exitCode, 1);
  // Without --json a failure leaves standard output empty, so a script cannot take an error for a
  // reading.
  EXPECT_EQ(text.out, "");

  // Waits out the socket link's three attempts (about 2.3 seconds).
  const auto display = Kestro({"test", "display"});
  EXPECT_EQ(display.exitCode, 1);
  // Nothing answered in this run: the failure, then once what to check.
  EXPECT_EQ(display.err,
            "kestro: Error 0X42: no complete reply arrived\n"
            "kestro: Nothing answered on 127.0.0.1 port " +
                std::to_string(sim_->Port()) +
                ": check that it is the sign's address, that the sign is powered, "
                "and that its link is set to the same speed (57600 baud, 8E1)\n");
  // A silent sign may still have run the test: once for every frame it heard, since the link
  // sends the request again after each wait.
  int heard = 0;
  for (const test::SimLogFrame& frame : sim_->Received()) heard += frame.command == "OTD";
  // Without this, a display request that never reached the sign would leave the next comparison
  // with nothing to prove.
  EXPECT_GE(heard, 1);
  EXPECT_EQ(State().value("displayTests", -1), heard);
}

}  // namespace
}  // namespace kestro
