// kestro ports against a running kestro-sim --pty: the simulator's terminal is listed as a
// simulated sign, kestro reads the sign through it, and once the simulator has ended (SIGTERM
// or SIGINT) the entry is gone.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "tests/support/RunProgram.h"
#include "tests/support/SimProcess.h"
#include "tests/support/TempFolder.h"

namespace kestro::test {
namespace {

namespace fs = std::filesystem;

// Simulators and kestro of this test look in a runtime folder of its own, not the user's.
class SimPorts : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(runtime_.Path().empty());
    if (const char* saved = std::getenv("XDG_RUNTIME_DIR")) saved_ = saved;
    setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1);
  }
  void TearDown() override {
    if (saved_) {
      setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
  }
  // The simulated entries of kestro ports --json.
  nlohmann::json SimulatedPorts() {
    const ProgramRun run = RunProgram(KESTRO_CLI_PATH, {"ports", "--json"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const auto list = nlohmann::json::parse(run.out, nullptr, false);
    EXPECT_TRUE(list.is_array()) << run.out;
    auto simulated = nlohmann::json::array();
    for (const auto& port : list) {
      if (port.value("simulated", false)) simulated.push_back(port);
    }
    return simulated;
  }

  TempFolder runtime_{"kestro-runtime"};
  std::optional<std::string> saved_;
};

// Stopped by the signal given.
class KestroPorts : public SimPorts, public ::testing::WithParamInterface<int> {};

TEST_P(KestroPorts, TheSimulatorsTerminalIsListedUsableAndGoneWhenItEnds) {
  SimProcess sim(SimOptions().Pty());
  ASSERT_TRUE(sim.Start()) << sim.Error();
  const std::string device = fs::canonical(sim.PtyPath()).string();

  const auto listed = SimulatedPorts();
  ASSERT_EQ(listed.size(), 1u) << listed.dump();
  EXPECT_EQ(listed[0].at("path"), device);
  EXPECT_NE(listed[0].at("description").get<std::string>().find("simulated sign"),
            std::string::npos);

  const ProgramRun text = RunProgram(KESTRO_CLI_PATH, {"ports"});
  EXPECT_EQ(text.exitCode, 0);
  EXPECT_NE(text.out.find(device + "  simulated sign (kestro-sim, pid "), std::string::npos)
      << text.out;

  const ProgramRun read = RunProgram(KESTRO_CLI_PATH, {"--serial", device, "read"});
  EXPECT_EQ(read.exitCode, 0) << read.err;
  ASSERT_GE(sim.Received().size(), 3u);
  EXPECT_EQ(sim.Received()[0].command, "RF");
  EXPECT_EQ(sim.Received()[2].command, "RR");

  EXPECT_EQ(sim.Stop(GetParam()), 0);
  EXPECT_TRUE(SimulatedPorts().empty());
  EXPECT_TRUE(fs::is_empty(runtime_.Path() / "kestro-sim"));
}

// Killed, it cannot remove its file; the lock it held went with it, so the file is not offered,
// and the next simulator clears it away.
TEST_F(SimPorts, AKilledSimulatorsFileIsNotOfferedAndTheNextOneRemovesIt) {
  SimProcess killed(SimOptions().Pty());
  ASSERT_TRUE(killed.Start()) << killed.Error();
  ASSERT_EQ(SimulatedPorts().size(), 1u);
  killed.Stop(SIGKILL);
  const fs::path folder = runtime_.Path() / "kestro-sim";
  EXPECT_FALSE(fs::is_empty(folder));
  EXPECT_TRUE(SimulatedPorts().empty());

  SimProcess next(SimOptions().Pty());
  ASSERT_TRUE(next.Start()) << next.Error();
  const auto listed = SimulatedPorts();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].at("path"), fs::canonical(next.PtyPath()).string());
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(StoppedBy, KestroPorts, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) {
                           return info.param == SIGINT ? "SIGINT" : "SIGTERM";
                         });

}  // namespace
}  // namespace kestro::test
