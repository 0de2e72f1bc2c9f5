// kestro fleet end to end: the built program against several built kestro-sim signs at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/FileContent.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SimProcess.h"
#include "tests/support/TempFolder.h"

namespace kestro {
namespace {

namespace fs = std::filesystem;
using test::ContentPattern;
using test::DataFileName;
using test::Holds;
using test::ReadLocalFile;
using test::RunProgram;
using test::SimOptions;
using test::SimProcess;
using test::TempFolder;

// One simulated sign with a data folder of its own.
struct FleetSign {
  // Used as the name in the inventory, as the key of the JSON lines and as the sign's folder under
  // the download's output.
  std::string name;
  // Declared before the simulator so that it is destroyed after it: the process must not lose its
  // folder while it runs. The pointers also keep both objects in place when the vector grows.
  std::unique_ptr<TempFolder> data;
  std::unique_ptr<SimProcess> sim;
};

// AddSign starts a simulator and adds its line to the inventory text; Fleet writes that text to a
// file and runs the program on it. Tests append or replace lines in between to bring in signs that
// cannot work.
class KestroFleet : public ::testing::Test {
 protected:
  // A sign with two data files whose content tells it from every other sign's.
  void AddSign(const std::string& name, SimOptions options = {}) {
    FleetSign sign{name, std::make_unique<TempFolder>("kestro-fleet-sign"), nullptr};
    for (int file = 1; file <= 2; ++file) {
      // The current size is the index this sign gets at the end of the method, so Content(i, file)
      // later yields the same bytes for signs_[i].
      const Bytes content = Content(signs_.size(), file);
      std::ofstream(*sign.data / DataFileName(file), std::ios::binary)
          .write(reinterpret_cast<const char*>(content.data()),
                 static_cast<std::streamsize>(content.size()));
    }
    options.Data(sign.data->Path().string());
    sign.sim = std::make_unique<SimProcess>(std::move(options));
    // On failure this leaves AddSign alone, not the test; the sign is then in neither the
    // inventory nor the vector.
    ASSERT_TRUE(sign.sim->Start()) << sign.sim->Error();
    // The port is read after the start, once the simulator is running.
    inventory_ += name + " tcp:127.0.0.1:" + std::to_string(sign.sim->Port()) + "\n";
    signs_.push_back(std::move(sign));
  }
  static Bytes Content(std::size_t sign, int file) {
    // File 1 has 1000 bytes and file 2 has 1300. The seeds are 1 and 2 for sign 0, 3 and 4 for
    // sign 1 and so on, so no two files in a test share one.
    return ContentPattern(700 + 300 * file, static_cast<std::uint8_t>(sign * 2 + file));
  }
  test::ProgramRun Fleet(std::vector<std::string> args) {
    const fs::path path = out_ / "inventory.txt";
    // Written anew for each run, so a change to the inventory text takes effect at the next call.
    std::ofstream(path) << inventory_;
    args.insert(args.begin(), {"fleet", path.string()});
    return RunProgram(KESTRO_CLI_PATH, args);
  }
  // One parsed object per line of the output, by name.
  static std::map<std::string, nlohmann::json> JsonLines(const std::string& out) {
    std::map<std::string, nlohmann::json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
      const auto json = nlohmann::json::parse(line, nullptr, false);
      EXPECT_FALSE(json.is_discarded()) << line;
      // Keyed by name because signs that run at once may finish in any order. Two lines with one
      // name would fall together, which the callers' size checks reveal.
      if (!json.is_discarded()) lines[json.value("name", "")] = json;
    }
    return lines;
  }
  std::size_t FramesReceived() const {
    std::size_t frames = 0;
    for (const FleetSign& sign : signs_) frames += sign.sim->Received().size();
    return frames;
  }

  TempFolder out_{"kestro-fleet-out"};
  std::string inventory_;
  // In the order of the AddSign calls; the tests pick signs by that index.
  std::vector<FleetSign> signs_;
};

TEST_F(KestroFleet, TwelveSignsThreeFailEachWithItsReasonTheOthersAreCopied) {
  // Nine good signs, the two faulty ones and the unreachable one make the twelve lines expected
  // below.
  for (int i = 0; i < 9; ++i) AddSign("sign-" + std::to_string(i));
  AddSign("silent", SimOptions().Fault("silent"));
  AddSign("bad-file", SimOptions().Fault("read-fail:512@DAT00002.CSV"));
  // Opening and closing a listener yields a port where nothing listens, so the connection is
  // refused.
  test::LoopbackListener closed;
  closed.Close();
  inventory_ += "gone tcp:127.0.0.1:" + std::to_string(closed.Port()) + "\n";

  const fs::path out = out_ / "traffic";
  // Four jobs for twelve signs, so most of them have to wait for a free place.
  const auto run = Fleet({"--jobs", "4", "--json", "download", "--out", out.string()});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  const auto lines = JsonLines(run.out);
  ASSERT_EQ(lines.size(), 12u) << run.out;
  // Covers the eleven simulated signs; the unreachable one has no entry here and is checked at the
  // end.
  for (std::size_t i = 0; i < signs_.size(); ++i) {
    const FleetSign& sign = signs_[i];
    SCOPED_TRACE(sign.name);
    const nlohmann::json& line = lines.at(sign.name);
    const bool good = sign.name.rfind("sign-", 0) == 0;
    EXPECT_EQ(line["ok"], good);
    if (!good) continue;
    EXPECT_EQ(line["exitCode"], 0);
    EXPECT_TRUE(line["error"].is_null());
    EXPECT_EQ(line["result"]["filesCopied"], 2);
    EXPECT_FALSE(line["result"]["record"].is_null()) << line;
    for (int file = 1; file <= 2; ++file) {
      // Each sign's content differs, so a copy stored in another sign's folder would be noticed.
      EXPECT_EQ(ReadLocalFile(out / sign.name / DataFileName(file)), Content(i, file));
      EXPECT_FALSE(fs::exists(*sign.data / DataFileName(file)));
    }
  }
  EXPECT_EQ(lines.at("silent")["error"], "Error 0X42: no complete reply arrived");
  EXPECT_EQ(lines.at("silent")["exitCode"], 1);
  EXPECT_TRUE(Holds(lines.at("bad-file")["error"], "DAT00002.CSV: read failed: Error 0X48"))
      << lines.at("bad-file");
  EXPECT_EQ(lines.at("bad-file")["result"]["filesCopied"], 1);
  EXPECT_TRUE(fs::exists(*signs_[10].data / DataFileName(2)));  // not copied: kept on the sign
  // A sign that could not be connected to gives 2, while one that connected and then failed gives
  // 1.
  EXPECT_EQ(lines.at("gone")["exitCode"], 2);
  EXPECT_TRUE(Holds(lines.at("gone")["error"], "Connection refused")) << lines.at("gone");
  EXPECT_TRUE(lines.at("gone")["result"].is_null());
}

TEST_F(KestroFleet, ABadInventoryNamesItsLineAndNothingIsSent) {
  AddSign("good");
  const std::string good = inventory_;
  struct Case {
    const char* line;
    const char* said;
  } cases[] = {
      {"good tcp:127.0.0.1:1", "line 2: duplicate name 'good' (first on line 1)"},
      {"x udp:127.0.0.1", "line 2: unknown link kind 'udp'"},
      {"a/b tcp:127.0.0.1", "line 2: bad name 'a/b'"},
      {"x tcp:127.0.0.1:99999", "line 2: bad port '99999' (1..65535)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    inventory_ = good + c.line + "\n";
    const auto run = Fleet({"read"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(Holds(run.err, c.said)) << run.err;
    EXPECT_EQ(run.out, "");
  }
  // The first line is valid in every case, yet its sign must not be contacted: the whole inventory
  // is checked before any work begins.
  EXPECT_EQ(FramesReceived(), 0u);
}

TEST_F(KestroFleet, OnlyTheNamedSignsRun) {
  AddSign("a");
  AddSign("b");
  AddSign("c");
  const auto run = Fleet({"--only", "a,c", "--json", "read"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const auto lines = JsonLines(run.out);
  ASSERT_EQ(lines.size(), 2u) << run.out;
  EXPECT_EQ(lines.at("a")["result"]["work"].is_object(), true);
  EXPECT_EQ(lines.at("c")["ok"], true);
  // Index 1 is "b", the sign left out of --only.
  EXPECT_TRUE(signs_[1].sim->Received().empty());

  const auto unknown = Fleet({"--only", "a,zz", "read"});
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_TRUE(Holds(unknown.err, "--only: no sign 'zz'")) << unknown.err;
}

TEST_F(KestroFleet, ASlowSignEndsAtItsTimeoutWhileTheOthersFinish) {
  AddSign("quick-1");
  // Each answer takes 3 s, well past the timeout of 1 s.
  AddSign("slow", SimOptions().Fault("latency:3000"));
  AddSign("quick-2");
  const auto run = Fleet({"--timeout", "1", "clock", "set", "now"});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_TRUE(Holds(run.out, "timed out after 1 s")) << run.out;
  EXPECT_TRUE(Holds(run.out, "2 of 3 signs ok")) << run.out;
  for (const std::size_t quick : {0u, 2u}) {
    bool set = false;
    // WBT is the frame that sets the clock; finding it shows that the work reached the sign.
    for (const auto& frame : signs_[quick].sim->Received()) set = set || frame.command == "WBT";
    EXPECT_TRUE(set) << signs_[quick].name;
  }
}

TEST_F(KestroFleet, ConfigDiffAndApplyOnEachSign) {
  ::setenv("XDG_STATE_HOME", (out_ / "state").c_str(), 1);  // the backups
  AddSign("same");
  AddSign("other");
  const fs::path file = out_ / "settings.json";
  const std::string same = "127.0.0.1:" + std::to_string(signs_[0].sim->Port());
  const std::string other = "127.0.0.1:" + std::to_string(signs_[1].sim->Port());
  ASSERT_EQ(RunProgram(KESTRO_CLI_PATH, {"--tcp", same, "config", "save", file.string()}).exitCode,
            0);
  // The file was saved from the other sign, whose range is untouched, so this change makes the two
  // differ.
  ASSERT_EQ(RunProgram(KESTRO_CLI_PATH, {"--tcp", other, "set", "radar", "range", "3"}).exitCode,
            0);

  const auto differs = Fleet({"--json", "config", "diff", file.string()});
  EXPECT_EQ(differs.exitCode, 3) << differs.err;  // every sign answered, one differs
  auto diff = JsonLines(differs.out);
  ASSERT_EQ(diff.size(), 2u);
  EXPECT_EQ(diff.at("same")["result"]["matches"], true);
  EXPECT_EQ(diff.at("same")["exitCode"], 0);
  EXPECT_EQ(diff.at("other")["result"]["matches"], false);
  EXPECT_EQ(diff.at("other")["exitCode"], 3);

  // The dry run must leave the difference in place, otherwise the apply after it would report
  // "matched" for this sign too.
  const auto dry = JsonLines(Fleet({"--json", "config", "apply", file.string(), "--dry-run"}).out);
  ASSERT_EQ(dry.size(), 2u);
  EXPECT_EQ(dry.at("other")["result"]["ending"], "dryRun");
  const auto applied = Fleet({"--json", "config", "apply", file.string()});
  EXPECT_EQ(applied.exitCode, 0) << applied.out << applied.err;
  const auto lines = JsonLines(applied.out);
  ASSERT_EQ(lines.size(), 2u);
  // A sign that already agrees with the file is reported as matched, not applied, and still counts
  // as a success.
  EXPECT_EQ(lines.at("same")["result"]["ending"], "matched");
  EXPECT_EQ(lines.at("other")["result"]["ending"], "applied");
  const auto matches = Fleet({"--json", "config", "diff", file.string()});
  EXPECT_EQ(matches.exitCode, 0) << matches.err;
  diff = JsonLines(matches.out);
  EXPECT_EQ(diff.at("other")["result"]["matches"], true);

  // A sign that fails outweighs one that differs.
  ASSERT_EQ(RunProgram(KESTRO_CLI_PATH, {"--tcp", other, "set", "radar", "range", "3"}).exitCode,
            0);
  test::LoopbackListener closed;
  closed.Close();
  inventory_ += "gone tcp:127.0.0.1:" + std::to_string(closed.Port()) + "\n";
  const auto failed = Fleet({"--json", "config", "diff", file.string()});
  // The single signs end with 0, 3 and 2, but the run as a whole ends with 1, so its exit code is
  // not simply the highest of theirs.
  EXPECT_EQ(failed.exitCode, 1) << failed.err;
  diff = JsonLines(failed.out);
  EXPECT_EQ(diff.at("other")["exitCode"], 3);
  EXPECT_EQ(diff.at("gone")["exitCode"], 2);
  ::unsetenv("XDG_STATE_HOME");
}

}  // namespace
}  // namespace kestro
