#pragma once
// A test that runs the built kestro against the built kestro-sim on loopback TCP.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/RunProgram.h"
#include "tests/support/SimProcess.h"
#include "tests/support/TempFolder.h"

namespace kestro::test {

class KestroSimFixture : public ::testing::Test {
 protected:
  // The sign's data files are those in signData_ when it starts, unless options name a folder.
  void StartSim(SimOptions options = {}) {
    if (options.dataDir.empty()) options.Data(signData_.Path().string());
    sim_ = std::make_unique<SimProcess>(std::move(options));
    ASSERT_TRUE(sim_->Start()) << sim_->Error();
  }
  // kestro with the connection to the simulator in front of args.
  ProgramRun Kestro(std::vector<std::string> args) {
    args.insert(args.begin(), {"--tcp", "127.0.0.1:" + std::to_string(sim_->Port())});
    return RunProgram(KESTRO_CLI_PATH, args);
  }
  // What the sign keeps across restarts, written after every request that changed it; a
  // discarded value when there is none yet.
  nlohmann::json State() const {
    std::ifstream in(sim_->DataDir() + "/sign-state.json");
    return nlohmann::json::parse(in, nullptr, false);
  }

  TempFolder signData_{"kestro-sign-data"};
  std::unique_ptr<SimProcess> sim_;
};

}  // namespace kestro::test
