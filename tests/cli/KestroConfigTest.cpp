// kestro config save|show|diff|apply, the built program, against the built kestro-sim.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "link/Bytes.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SimProcess.h"
#include "tests/support/TempFolder.h"

namespace kestro {
namespace {

using test::Holds;
using test::ProgramRun;
using test::SimOptions;
using test::SimProcess;

// Runs the config commands of the built program as child processes against simulated signs, then
// checks exit codes, printed text, written files and the command frames each sign received. Where
// settings move between signs, ChangedFile alters one sign and saves its settings, and the file is
// then diffed with or applied to a second, fresh sign. The fixture's temporary folder holds the
// settings files and, through XDG_STATE_HOME, the backups that apply writes. So the variable must
// be set before a program starts, and it is put back afterwards.
class KestroConfigTest : public ::testing::Test {
 protected:
  KestroConfigTest() {
    // kestro inherits it: backups go to the test's own folder.
    if (const char* old = std::getenv("XDG_STATE_HOME")) oldState_ = old;
    ::setenv("XDG_STATE_HOME", (folder_ / "state").c_str(), 1);
  }
  // A variable that was unset must end unset, not empty, so the two cases are told apart by the
  // optional.
  ~KestroConfigTest() override {
    if (oldState_) {
      ::setenv("XDG_STATE_HOME", oldState_->c_str(), 1);
    } else {
      ::unsetenv("XDG_STATE_HOME");
    }
  }

  // Uses EXPECT because ASSERT cannot return from a function with a result; after a failed start
  // the test goes on with the returned object.
  static std::unique_ptr<SimProcess> Sim(SimOptions options = {}) {
    auto sim = std::make_unique<SimProcess>(std::move(options));
    EXPECT_TRUE(sim->Start()) << sim->Error();
    return sim;
  }
  // The connection options go in front of the subcommand, so callers pass just the command itself.
  static ProgramRun Kestro(const SimProcess& sim, std::vector<std::string> args) {
    args.insert(args.begin(), {"--tcp", "127.0.0.1:" + std::to_string(sim.Port())});
    return test::RunProgram(KESTRO_CLI_PATH, args);
  }
  static ProgramRun Kestro(std::vector<std::string> args) {
    return test::RunProgram(KESTRO_CLI_PATH, args);
  }
  static std::vector<std::string> Commands(const SimProcess& sim) {
    std::vector<std::string> commands;
    for (const auto& frame : sim.Received()) commands.push_back(frame.command);
    return commands;
  }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  std::vector<std::filesystem::path> Backups() const {
    std::vector<std::filesystem::path> backups;
    std::error_code ec;
    // With the error code, a missing folder gives an empty range instead of an exception, so a run
    // that made no backup yields an empty list.
    for (const auto& entry :
         std::filesystem::directory_iterator(folder_ / "state/kestro/backups", ec)) {
      backups.push_back(entry.path());
    }
    return backups;
  }
  // Settings on a sign of A's kind that differ from a fresh sign in three groups.
  std::string ChangedFile(const SimProcess& sim) {
    // The first list spells out its type so that the loop can deduce it; the other two convert to
    // it.
    for (const std::vector<std::string>& set :
         {std::vector<std::string>{"set", "radar", "range", "3"},
          {"set", "cut-speed", "150"},
          {"set", "days", "mon,sun"}}) {
      EXPECT_EQ(Kestro(sim, set).exitCode, 0);
    }
    const ProgramRun save = Kestro(sim, {"config", "save", Path("a.json")});
    EXPECT_EQ(save.exitCode, 0) << save.err;
    return Path("a.json");
  }
  nlohmann::json ShownSettings(const std::string& file) {
    const ProgramRun show = Kestro({"config", "show", file, "--json"});
    EXPECT_EQ(show.exitCode, 0) << show.err;
    // Compares by the "settings" part alone, so whatever else two files hold does not count as a
    // difference.
    return nlohmann::json::parse(show.out, nullptr, false)["settings"];
  }

  test::TempFolder folder_{"kestro-config"};
  std::optional<std::string> oldState_;
};

TEST_F(KestroConfigTest, SettingsSavedFromOneSignAndAppliedToAnotherMatchOnBoth) {
  const auto a = Sim();
  const auto b = Sim();
  const std::string file = ChangedFile(*a);

  // The second sign is still fresh, so its values stand under Sign (range 8, cut speed 120) and
  // the changed ones under File (3 and 150). Exit code 3 means the two differ.
  const ProgramRun before = Kestro(*b, {"config", "diff", file});
  EXPECT_EQ(before.exitCode, 3) << before.err;
  EXPECT_TRUE(Holds(before.out,
                    "Setting         Sign  File\n"
                    "days.Tuesday    on    off\n"))
      << before.out;
  EXPECT_TRUE(Holds(before.out, "radar.range     8     3\ncutSpeed        120   150\n"))
      << before.out;

  const ProgramRun apply = Kestro(*b, {"config", "apply", file});
  EXPECT_EQ(apply.exitCode, 0) << apply.err;
  // Has to stop the test on failure, because the next line takes element 0.
  ASSERT_EQ(Backups().size(), 1u);
  EXPECT_TRUE(Holds(apply.out, "Backup: " + Backups()[0].string() + "\n")) << apply.out;
  EXPECT_TRUE(Holds(apply.out, "Every setting of the file took; the sign was read back.\n"));
  EXPECT_EQ(Kestro(*b, {"config", "diff", file}).exitCode, 0);

  // Both signs read: every setting the same.
  ASSERT_EQ(Kestro(*b, {"config", "save", Path("b.json")}).exitCode, 0);
  EXPECT_EQ(ShownSettings(Path("b.json")), ShownSettings(file));
  // The first sign is read again too, which shows that the file still describes the sign it came
  // from.
  ASSERT_EQ(Kestro(*a, {"config", "save", Path("a2.json")}).exitCode, 0);
  EXPECT_EQ(ShownSettings(Path("a2.json")), ShownSettings(file));
}

TEST_F(KestroConfigTest, ApplySendsOnlyTheDifferingGroupsBesidesReads) {
  const auto a = Sim();
  const std::string file = ChangedFile(*a);
  const auto b = Sim();

  // A dry run reads the sign and prints the frames it would send, but writes nothing and makes no
  // backup.
  const ProgramRun dry = Kestro(*b, {"config", "apply", file, "--dry-run"});
  EXPECT_EQ(dry.exitCode, 0) << dry.err;
  EXPECT_TRUE(
      Holds(dry.out, "days         WBD      11 00 10 57 42 44 00 08 00 00 01 00 00 00 00 00 01\n"))
      << dry.out;
  EXPECT_EQ(Commands(*b), (std::vector<std::string>{"RF", "RW", "RR"}));
  EXPECT_TRUE(Backups().empty());

  ASSERT_EQ(Kestro(*b, {"config", "apply", file}).exitCode, 0);
  // The simulator's list runs on from the dry run: entries 0 to 2 are its reads, 3 to 5 the reads
  // before applying, 6 to 8 the three writes, and 9 to 11 the read back.
  EXPECT_EQ(Commands(*b), (std::vector<std::string>{"RF", "RW", "RR", "RF", "RW", "RR", "WBD",
                                                    "WrR", "WAC", "RF", "RW", "RR"}));
  // Each exactly as its page's "Setting" button sends it.
  const auto frames = b->Received();
  // Each byte takes three characters in the hex text, so 12 skips four bytes and 29 covers ten (10
  // * 3 - 1). The last byte is the range, 3.
  EXPECT_EQ(ToHex(frames[7].bytes).substr(12, 29), "0A 00 10 57 72 52 00 01 00 03");
  // 0x96 is 150, the cut speed in the file.
  EXPECT_EQ(ToHex(frames[8].bytes).substr(12, 29), "0A 00 10 57 41 43 00 01 00 96");
}

TEST_F(KestroConfigTest, ABadFileIsNamedInOneLineAndNothingIsSent) {
  const auto a = Sim();
  const std::string good = [&] {
    EXPECT_EQ(Kestro(*a, {"config", "save", Path("good.json")}).exitCode, 0);
    std::ifstream in(Path("good.json"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }();
  const auto b = Sim();
  // Replaces the first match in a fresh copy of the good text, so each case has one fault. The
  // check on the position catches a case whose search text no longer occurs in a saved file.
  const auto change = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  // 1e400 is beyond the largest double (about 1.8e308), so it fails in the parser and not in the
  // version check. The byte 0xff cannot occur in UTF-8.
  const struct {
    const char* name;
    std::string text;
    std::string error;
  } cases[] = {
      {"malformed", good.substr(0, 100), "not JSON"},
      {"huge number", change("\"version\": 1", "\"version\": 1e400"), "not JSON"},
      {"format", change("kestro-settings", "other"), "format: \"other\" is not"},
      {"version", change("\"version\": 1", "\"version\": 7"), "version: 7 is not a version"},
      {"unknown key", change("\"cutSpeed\"", "\"cutspeed\""), "settings.cutspeed: unknown key"},
      {"range", change("\"range\": 8", "\"range\": 12"), "settings.radar.range: 12 is not in"},
      {"hour", change("\"07:00:00\"", "\"25:00:00\""),
       "settings.schedule.Item1.start: \"25:00:00\""},
      {"mode", change("\"Limit Up\"", "\"Limit Sideways\""),
       "settings.limitMode: \"Limit Sideways\""},
      {"not utf-8", change("Limit Up", "Limit \xff"), "not UTF-8 text"},
  };
  for (const auto& c : cases) {
    folder_.Write("bad.json", c.text);
    const ProgramRun run = Kestro(*b, {"config", "apply", Path("bad.json")});
    EXPECT_EQ(run.exitCode, 2) << c.name;
    EXPECT_TRUE(Holds(run.err, c.error)) << c.name << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.name << ": " << run.err;
  }
  // One simulator serves all the cases, so this single check after the loop covers each of them.
  EXPECT_TRUE(Commands(*b).empty());
  EXPECT_TRUE(Backups().empty());
}

TEST_F(KestroConfigTest, ARefusedGroupIsTabledAndTheBackupRestoresTheSign) {
  const auto a = Sim();
  const std::string file = ChangedFile(*a);
  // The simulators below use this folder one after another, so the settings outlive each process.
  test::TempFolder data("kestro-config-sign");
  // The lambda's scope ends the first simulator before the next one opens the same folder.
  const std::string original = [&] {
    auto sign = Sim(SimOptions().Data(data.Path().string()));
    EXPECT_EQ(Kestro(*sign, {"config", "save", Path("original.json")}).exitCode, 0);
    return Path("original.json");
  }();
  {
    // Refuses the days group alone; range and cut speed still go through, which leaves the sign
    // partly changed.
    auto refusing = Sim(SimOptions().Data(data.Path().string()).Fault("status:5@WBD"));
    const ProgramRun apply = Kestro(*refusing, {"config", "apply", file});
    EXPECT_EQ(apply.exitCode, 1);
    EXPECT_TRUE(Holds(apply.out, "Not every setting took:\n")) << apply.out;
    EXPECT_TRUE(Holds(apply.out, "days            refused (status 0x05)  -\n")) << apply.out;
    EXPECT_TRUE(Holds(apply.out, "days.Sunday     read back off          on\n")) << apply.out;
  }
  // Only the refused apply has run so far, so this one backup holds the sign's state from before
  // it.
  ASSERT_EQ(Backups().size(), 1u);
  auto sign = Sim(SimOptions().Data(data.Path().string()));
  EXPECT_EQ(Kestro(*sign, {"config", "diff", original}).exitCode, 3);  // range and cut speed took
  EXPECT_EQ(Kestro(*sign, {"config", "apply", Backups()[0].string()}).exitCode, 0);
  EXPECT_EQ(Kestro(*sign, {"config", "diff", original}).exitCode, 0);
}

TEST_F(KestroConfigTest, ASignThatGoesSilentInTheMiddleIsTabled) {
  const auto a = Sim();
  const std::string file = ChangedFile(*a);
  // Groups are written in the order WBD, WrR, WAC, so the silence falls on the second write: the
  // first group is taken and the third is not sent.
  const auto silent = Sim(SimOptions().Fault("silent@WrR"));
  const ProgramRun apply = Kestro(*silent, {"config", "apply", file, "--json"});
  EXPECT_EQ(apply.exitCode, 1) << apply.err;
  const auto json = nlohmann::json::parse(apply.out, nullptr, false);
  EXPECT_EQ(json["ending"], "notTaken");
  EXPECT_EQ(json["groups"][0]["fate"], "taken");
  EXPECT_EQ(json["groups"][2]["group"], "cutSpeed");
  EXPECT_EQ(json["groups"][2]["fate"], "notSent");
  // The backup is written before the first group goes out, so it exists although the apply broke
  // off.
  EXPECT_EQ(Backups().size(), 1u);
  const std::vector<std::string> sent = Commands(*silent);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "WAC"), 0);
}

TEST_F(KestroConfigTest, SaveKeepsAnExistingFileAndTheUserIsToldWhy) {
  const auto a = Sim();
  // The content is not JSON, so the config show at the end can succeed only if --force really
  // replaced the file.
  folder_.Write("kept.json", "mine");
  const ProgramRun run = Kestro(*a, {"config", "save", Path("kept.json")});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, "kestro: " + Path("kept.json") + " exists (--force replaces it)\n");
  // The existing file is noticed before the sign is asked for anything.
  EXPECT_TRUE(Commands(*a).empty());
  EXPECT_EQ(Kestro(*a, {"config", "save", Path("kept.json"), "--force"}).exitCode, 0);
  EXPECT_EQ(Kestro({"config", "show", Path("kept.json")}).exitCode, 0);
}

}  // namespace
}  // namespace kestro
