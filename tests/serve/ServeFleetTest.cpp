// kestro serve --inventory end to end: twelve built kestro-sim signs (nine good, one silent, one
// without a listener, one refusing a read) behind one built server, driven over real HTTP and
// followed over its event stream as a page follows it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/serve/ServeProcess.h"
#include "tests/support/FileContent.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SimProcess.h"
#include "tests/support/TempFolder.h"

namespace kestro::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The silent sign, the failing one and the closed port come on top, so the inventory has 9 + 3 =
// 12 entries, the 12u the tests expect.
constexpr int kGoodSigns = 9;

// A missing field reads as null and gives false here, so the expectation fails with its message
// instead of get throwing.
bool Holds(const Json& text, const std::string& part) {
  return text.is_string() && text.get<std::string>().find(part) != std::string::npos;
}

// Null when no answer came. A body that is not JSON gives a discarded value instead of an
// exception.
Json JsonOf(const httplib::Result& result) {
  return result ? Json::parse(result->body, nullptr, false) : Json();
}

// The fleet's event stream, read until done says so or the stream ends (the client's read
// time-out bounds it); each event handed over as its type and data.
void FollowFleet(httplib::Client& client,
                 const std::function<bool(const std::string&, const Json&)>& done) {
  // A chunk may stop in the middle of an event or hold several, so the unfinished rest stays here
  // for the next call.
  std::string buffer;
  client.Get("/api/fleet/events", [&](const char* data, std::size_t size) {
    buffer.append(data, size);
    // A blank line ends an event. Both newlines are erased with it, so the next event starts at
    // the front of the buffer.
    for (auto end = buffer.find("\n\n"); end != std::string::npos; end = buffer.find("\n\n")) {
      const std::string block = buffer.substr(0, end);
      buffer.erase(0, end + 2);
      std::string type;
      std::string payload;
      std::istringstream lines(block);
      for (std::string line; std::getline(lines, line);) {
        // The prefix has 7 characters: "event: sign" gives "sign". Of several data lines only the
        // last would be kept, so a payload has to fit on one line.
        if (line.rfind("event: ", 0) == 0) type = line.substr(7);
        if (line.rfind("data: ", 0) == 0) payload = line.substr(6);
      }
      // A block that names no event type is not passed on.
      if (type.empty()) continue;
      // Returning false makes the client drop the connection, which is the way out of a stream
      // that is still open. Get then reports an error, so its result is not looked at.
      if (done(type, Json::parse(payload, nullptr, false))) return false;
    }
    return true;
  });
}

// The fleet is const, so "signs" must be there: operator[] cannot add a missing key to a const
// value. Two rows of one name would leave the later one.
std::map<std::string, Json> RowsByName(const Json& fleet) {
  std::map<std::string, Json> rows;
  for (const Json& row : fleet["signs"]) rows[row["name"]] = row;
  return rows;
}

// The tests share one server and one set of signs, and each finds what the ones before it left.
// The download test needs idle rows and full signs, the diff test expects the "timed out" it
// leaves on the silent sign, and the cancel test then overwrites that state. Keep their order.
class ServeFleetTest : public ::testing::Test {
 protected:
  struct Sign {
    std::string name;
    std::unique_ptr<SimProcess> sim;
    std::map<std::string, Bytes> files;  // what it holds before any download
  };

  // The signs start first, because their ports go into the inventory, and the server reads the
  // inventory when it starts.
  static void SetUpTestSuite() {
    shared_ = new Shared();
    Shared& s = *shared_;
    // sign-0 gets 1 file, sign-1 gets 2, sign-2 gets 3 and sign-3 gets 1 again.
    for (int i = 0; i < kGoodSigns; ++i) {
      // One, two or three demo files: the signs' traffic differs.
      s.Add("sign-" + std::to_string(i), SimOptions().DemoFiles(1 + i % 3));
    }
    s.Add("silent", SimOptions().DemoFiles(1).Fault("silent"));
    // Two files with the fault on DAT00002.CSV: one copy succeeds before the failure, which gives
    // the partial download checked later.
    s.Add("bad-file", SimOptions().DemoFiles(2).Fault("read-fail:512@DAT00002.CSV"));
    // Opening and closing a listener yields a port number on which nobody listens, so a connection
    // is refused at once instead of timing out.
    LoopbackListener closed;
    closed.Close();
    // Written straight to the inventory, since no simulator stands behind it: signs holds 11
    // entries, the inventory 12.
    s.inventory += "gone tcp:127.0.0.1:" + std::to_string(closed.Port()) + "\n";
    const fs::path path = s.folder.Path() / "inventory.txt";
    // The temporary stream closes at the end of the statement, so the whole text is on disk before
    // the server starts.
    std::ofstream(path) << s.inventory;
    s.serve =
        std::make_unique<ServeProcess>(std::vector<std::string>{"--inventory", path.string()});
    // Only recorded here; SetUp asserts it, so that each test fails with the reason.
    s.started = s.serve->Start();
  }
  static void TearDownTestSuite() {
    delete shared_;
    shared_ = nullptr;
  }
  // A fatal failure here keeps the test body from running, so the bodies can rely on a started
  // server and on client_.
  void SetUp() override {
    ASSERT_TRUE(shared_->started) << shared_->serve->Error() << shared_->error;
    client_ = shared_->serve->Client();
  }

  Json Fleet() { return JsonOf(client_->Get("/api/fleet")); }
  httplib::Result StartRun(const Json& body) {
    return client_->Post("/api/fleet/runs", body.dump(), "application/json");
  }
  // Follows the stream until the run has ended; the rows seen on the way, by name, in order.
  std::map<std::string, std::vector<Json>> WaitForRun(const std::string& id) {
    // Returns only when the run is over or the stream breaks off, so callers check the run's state
    // afterwards.
    std::map<std::string, std::vector<Json>> seen;
    // A client of its own, as the stream occupies its connection for as long as it is followed.
    auto client = shared_->serve->Client();
    FollowFleet(*client, [&](const std::string& type, const Json& data) {
      // The run may have ended before the stream was opened, and then no run event would follow.
      // The snapshot shows such a run as no longer running.
      if (type == "snapshot") {
        for (const Json& run : data["runs"]) {
          if (run["run"] == id && run["state"] != "running") return true;
        }
      }
      if (type == "sign") seen[data["name"]].push_back(data);
      return type == "run" && data["run"] == id && data["state"] != "running";
    });
    return seen;
  }

  // Members are destroyed in reverse order: the server stops before the signs it talks to, and the
  // folder with the inventory goes last.
  struct Shared {
    TempFolder folder{"kestro-serve-fleet"};
    std::vector<Sign> signs;
    std::string inventory;
    std::unique_ptr<ServeProcess> serve;
    bool started = false;
    std::string error;

    // A sign that does not start is left out of both inventory and signs. The tests' use of
    // signs[i] as sign-i holds only while each Add succeeds.
    void Add(const std::string& name, SimOptions options) {
      Sign sign{name, std::make_unique<SimProcess>(std::move(options)), {}};
      if (!sign.sim->Start()) {
        error += name + ": " + sign.sim->Error() + "\n";
        return;
      }
      // Read now because a download removes the files from the sign; this copy is what the
      // downloaded ones are compared with.
      for (const auto& entry : fs::directory_iterator(sign.sim->DataDir())) {
        const std::string file = entry.path().filename().string();
        // The length test comes first: for a shorter name size() - 4 would wrap round and substr
        // would throw.
        if (file.size() > 4 && file.substr(file.size() - 4) == ".CSV") {
          sign.files[file] = ReadLocalFile(entry.path());
        }
      }
      inventory += name + " tcp:127.0.0.1:" + std::to_string(sign.sim->Port()) + "\n";
      signs.push_back(std::move(sign));
    }
  };
  static Shared* shared_;
  std::unique_ptr<httplib::Client> client_;
};

ServeFleetTest::Shared* ServeFleetTest::shared_ = nullptr;

// Checks one run from every side the server shows it: event stream, run result, files on disk,
// fleet rows, JSON Lines and reports.
TEST_F(ServeFleetTest, ADownloadRunCopiesEachSignIntoItsFolderAndNamesThreeFailures) {
  const Json before = Fleet();
  ASSERT_EQ(before["signs"].size(), 12u) << before;
  EXPECT_EQ(before["signs"][0]["state"], "idle");

  // A client already following the fleet sees the rows change as the run goes.
  std::map<std::string, std::vector<Json>> seen;
  // Holds the run back until the follower has its snapshot; otherwise the first row changes could
  // pass before anyone listens.
  std::promise<void> following;
  std::thread follower([&] {
    auto client = shared_->serve->Client();
    // A promise can be set only once, and a second set_value throws, so the flag lets only the
    // first snapshot through.
    bool first = true;
    FollowFleet(*client, [&](const std::string& type, const Json& data) {
      if (type == "snapshot" && first) {
        first = false;
        following.set_value();
      }
      if (type == "sign") seen[data["name"]].push_back(data);
      // The run's id is not known yet when the thread starts, so the end of any run ends the
      // following.
      return type == "run" && data["state"] != "running";
    });
    // If the stream ended without a snapshot, the main thread is released here rather than left to
    // its ten-second wait.
    if (first) following.set_value();
  });
  ASSERT_EQ(following.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  const auto started =
      StartRun({{"action", "download"}, {"folder", "traffic"}, {"jobs", 4}, {"timeout", 3}});
  // A refused run sends no end event, so the follower would go on reading. It must be joined
  // before the assertions below return, since destroying a joinable thread terminates the program.
  if (!started || started->status != 202) {
    shared_->serve->Stop();  // ends the stream, so that the follower returns
    follower.join();
  }
  ASSERT_TRUE(started);
  ASSERT_EQ(started->status, 202) << started->body;
  const std::string id = JsonOf(started)["run"];

  // The silent sign stays busy until its time is up: a second run asking for it is refused.
  const auto again = StartRun({{"action", "read"}, {"signs", {"silent"}}});
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 409);
  EXPECT_TRUE(Holds(JsonOf(again)["error"]["text"], "silent is in run " + id)) << again->body;

  // The follower alone writes seen until this join, so reading it afterwards needs no lock.
  follower.join();
  // Rows were seen to change as the run went: each good sign queued or running, then ok.
  for (int i = 0; i < kGoodSigns; ++i) {
    const std::string name = "sign-" + std::to_string(i);
    ASSERT_TRUE(seen.count(name)) << name;
    EXPECT_EQ(seen.at(name).back()["state"], "ok") << name;
    bool running = false;
    // How many rows come between is not fixed, so only one running row and the final state are
    // required.
    for (const Json& row : seen.at(name)) running = running || row["state"] == "running";
    EXPECT_TRUE(running) << name;
  }

  const Json run = JsonOf(client_->Get(("/api/fleet/runs/" + id).c_str()));
  // "ended" says only that the run is over; failures show in the counts, 9 ok and 3 failed.
  EXPECT_EQ(run["state"], "ended");
  EXPECT_EQ(run["ok"], kGoodSigns);
  EXPECT_EQ(run["failed"], 3);
  std::map<std::string, Json> results;
  for (const Json& line : run["results"]) results[line["name"]] = line;
  ASSERT_EQ(results.size(), 12u);
  EXPECT_EQ(results.at("silent")["error"], "timed out after 3 s");
  EXPECT_TRUE(Holds(results.at("bad-file")["error"], "DAT00002.CSV: read failed: Error 0X48"))
      << results.at("bad-file");
  EXPECT_TRUE(Holds(results.at("gone")["error"], "Connection refused")) << results.at("gone");
  EXPECT_EQ(results.at("gone")["exitCode"], 2);

  // Every file byte for byte in its sign's folder, with the record; nothing left on the sign.
  const fs::path traffic = fs::path(shared_->serve->DataDir()) / "traffic";
  for (const Sign& sign : shared_->signs) {
    // The silent sign and bad-file keep files the run could not fetch, so only names beginning
    // with "sign-" are compared.
    if (sign.name.rfind("sign-", 0) != 0) continue;
    SCOPED_TRACE(sign.name);
    // With an empty map the loop below would pass without comparing anything.
    ASSERT_FALSE(sign.files.empty());
    for (const auto& [file, bytes] : sign.files) {
      EXPECT_EQ(ReadLocalFile(traffic / sign.name / file), bytes) << file;
      EXPECT_FALSE(fs::exists(fs::path(sign.sim->DataDir()) / file)) << file;
    }
    EXPECT_FALSE(results.at(sign.name)["result"]["record"].is_null());
  }

  // The rows keep what happened: the last download, and each failure with its code.
  const auto rows = RowsByName(Fleet());
  EXPECT_EQ(rows.at("sign-4")["lastDownload"]["folder"], "traffic/sign-4");
  // For sign-4 the set-up asked for 1 + 4 % 3 = 2 demo files; the expected count is taken from
  // what was found on the sign.
  EXPECT_EQ(rows.at("sign-4")["lastDownload"]["files"], shared_->signs[4].files.size());
  EXPECT_EQ(rows.at("bad-file")["state"], "failed");
  EXPECT_EQ(rows.at("bad-file")["errorCode"], "0X48");
  // The file copied before DAT00002.CSV failed still counts, but the download is marked
  // incomplete.
  EXPECT_EQ(rows.at("bad-file")["lastDownload"]["files"], 1);
  EXPECT_EQ(rows.at("bad-file")["lastDownload"]["complete"], false);
  EXPECT_EQ(rows.at("silent")["state"], "timed out");
  EXPECT_EQ(rows.at("gone")["state"], "no link");
  // The connection was refused, so no sign answered and there is no code to keep.
  EXPECT_TRUE(rows.at("gone")["errorCode"].is_null());

  // The run's JSON Lines are those kestro fleet --json prints for the same results.
  const auto lines = client_->Get(("/api/fleet/runs/" + id + "/lines").c_str());
  ASSERT_TRUE(lines);
  EXPECT_EQ(lines->get_header_value("Content-Type"), "application/x-ndjson");
  std::istringstream in(lines->body);
  std::size_t count = 0;
  for (std::string line; std::getline(in, line); ++count) {
    const Json parsed = Json::parse(line, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << line;
    // Looked up by name, so the order of the lines does not matter.
    EXPECT_EQ(parsed, results.at(parsed["name"]));
  }
  EXPECT_EQ(count, 12u);

  // The fleet's report: each sign's figures equal its own report's.
  const Json fleet = JsonOf(client_->Get("/api/fleet/report?folder=traffic"));
  ASSERT_EQ(fleet["signs"].size(), 12u) << fleet;
  std::set<Json> distinct;
  for (const Json& sign : fleet["signs"]) {
    SCOPED_TRACE(sign["name"].get<std::string>());
    // These two delivered no file, so there is nothing to report on. bad-file stays in the
    // comparison with its one copied file.
    if (sign["name"] == "silent" || sign["name"] == "gone") {
      EXPECT_EQ(sign["report"], false);
      continue;
    }
    const Json single = JsonOf(
        client_->Get(("/api/report?folder=traffic/" + sign["name"].get<std::string>()).c_str()));
    ASSERT_TRUE(single.contains("vehicles")) << single;
    EXPECT_EQ(sign["vehicles"], single["vehicles"]);
    EXPECT_EQ(sign["p85"], single["p85"]);
    EXPECT_EQ(sign["over"], single["overLimit"]["over"]);
    EXPECT_EQ(sign["peakHour"], single["peakHour"]);
    distinct.insert(sign["vehicles"]);
  }
  // If all signs had equal figures, a report that mixed them up would pass the comparisons above.
  EXPECT_GT(distinct.size(), 1u);  // the signs' traffic tells them apart
  const auto html = client_->Get("/api/fleet/report?folder=traffic&format=html");
  ASSERT_TRUE(html);
  EXPECT_NE(html->body.find("<td>" + fleet["signs"][0]["vehicles"].dump() + "</td>"),
            std::string::npos);
  // The link stands in HTML, so its ampersand is expected in escaped form.
  EXPECT_NE(html->body.find("/api/report?format=html&amp;folder=traffic/sign-0"),
            std::string::npos);
}

// Uses sign-0's settings as the reference, changes two other signs and expects just those two to
// differ.
TEST_F(ServeFleetTest, ADiffRunMarksTheSignsThatDifferFromTheSettingsFile) {
  const auto address = [](const Sign& sign) {
    return "127.0.0.1:" + std::to_string(sign.sim->Port());
  };
  const fs::path file = shared_->folder.Path() / "depot.json";
  const auto& signs = shared_->signs;
  ASSERT_EQ(
      RunProgram(KESTRO_CLI_PATH, {"--tcp", address(signs[0]), "config", "save", file.string()})
          .exitCode,
      0);
  // Changed on the signs themselves, past the server, so only a real read during the run can find
  // it. The signs are shared, so the change stays for later tests.
  for (const int changed : {2, 7}) {
    ASSERT_EQ(RunProgram(KESTRO_CLI_PATH,
                         {"--tcp", address(signs[changed]), "set", "radar", "range", "3"})
                  .exitCode,
              0);
  }
  // No file chosen yet, then a bad one: refused before any sign is asked.
  EXPECT_EQ(StartRun({{"action", "diff"}})->status, 409);
  const auto bad =
      client_->Post("/api/fleet/settings?name=x.json", "{\"settings\": {}}", "application/json");
  EXPECT_EQ(bad->status, 400) << bad->body;

  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  const auto chosen =
      client_->Post("/api/fleet/settings?name=depot.json", text.str(), "application/json");
  ASSERT_EQ(chosen->status, 200) << chosen->body;
  // The three faulty signs are left out, so each row checked below can end as "ok".
  Json good = Json::array();
  for (int i = 0; i < kGoodSigns; ++i) good.push_back("sign-" + std::to_string(i));
  const auto started = StartRun({{"action", "diff"}, {"signs", good}, {"jobs", 4}});
  ASSERT_EQ(started->status, 202) << started->body;
  WaitForRun(JsonOf(started)["run"]);

  const auto rows = RowsByName(Fleet());
  for (int i = 0; i < kGoodSigns; ++i) {
    const Json& row = rows.at("sign-" + std::to_string(i));
    SCOPED_TRACE(row.dump());
    // For sign-2 this is true: no match and more than zero differences. For sign-3 it is false: a
    // match and zero differences.
    const bool differs = i == 2 || i == 7;
    EXPECT_EQ(row["state"], "ok");
    EXPECT_EQ(row["matchesSettingsFile"], !differs);
    EXPECT_EQ(row["settingsFile"], "depot.json");
    EXPECT_EQ(row["differences"].get<int>() > 0, differs);
  }
  // The signs not in the run keep their rows.
  EXPECT_EQ(rows.at("silent")["state"], "timed out");
}

// Covers both ways a cancel meets a sign: while it is being read, and while it still waits in the
// queue.
TEST_F(ServeFleetTest, ACancelledRunEndsItsSignsAsCtrlCEndsKestroFleet) {
  // The silent sign first, the next in the inventory queued behind it (one at a time): the
  // cancel stops the first at its next request and the second never starts.
  const auto started = StartRun(
      {{"action", "read"}, {"signs", {"silent", "bad-file"}}, {"jobs", 1}, {"timeout", 60}});
  ASSERT_EQ(started->status, 202) << started->body;
  const std::string id = JsonOf(started)["run"];
  // Waits until the silent sign is running. A cancel sent earlier could find it still queued, and
  // its error would then be the other text.
  auto follower = shared_->serve->Client();
  FollowFleet(*follower, [](const std::string& type, const Json& data) {
    const auto running = [](const Json& row) {
      return row["name"] == "silent" && row["state"] == "running";
    };
    if (type == "sign") return running(data);
    if (type != "snapshot") return false;
    // The sign may have started before this stream was opened; then only the snapshot shows it.
    for (const Json& row : data["signs"]) {
      if (running(row)) return true;
    }
    return false;
  });
  const auto cancel =
      client_->Post(("/api/fleet/runs/" + id + "/cancel").c_str(), "", "text/plain");
  ASSERT_EQ(cancel->status, 200) << cancel->body;
  EXPECT_EQ(JsonOf(cancel)["cancelRequested"], true);
  // The cancel's answer only confirms the request, so the results are read after the run has
  // really ended.
  WaitForRun(id);
  const Json run = JsonOf(client_->Get(("/api/fleet/runs/" + id).c_str()));
  EXPECT_EQ(run["state"], "cancelled");
  std::map<std::string, Json> results;
  for (const Json& line : run["results"]) results[line["name"]] = line;
  EXPECT_EQ(results.at("silent")["error"], "cancelled");
  EXPECT_EQ(results.at("bad-file")["error"], "cancelled before it started");
  const auto rows = RowsByName(Fleet());
  EXPECT_EQ(rows.at("silent")["state"], "cancelled");
  // No longer busy: the sign is free for another run.
  EXPECT_EQ(rows.at("silent")["busy"], false);
}

// Each case breaks one rule of the request, and the answer must name the offending part, not just
// refuse.
TEST_F(ServeFleetTest, RunsAreRefusedWhatTheyCannotDo) {
  struct Case {
    Json body;
    int status;
    const char* says;
  } cases[] = {
      {{{"action", "read"}, {"signs", {"nobody"}}}, 400, "no sign 'nobody'"},
      {{{"action", "download"}, {"folder", "../out"}}, 400, "folder"},
      {{{"action", "download"}, {"folder", "/tmp"}}, 400, "folder"},
      {{{"action", "download"}}, 400, "folder: missing"},
      {{{"action", "erase"}}, 400, "action"},
      {{{"action", "read"}, {"jobs", 0}}, 400, "jobs"},
      {{{"action", "read"}, {"timeout", -1}}, 400, "timeout"},
      {{{"action", "read"}, {"only", "x"}}, 400, "only: unknown key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.dump());
    const auto answer = StartRun(c.body);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, c.status);
    EXPECT_TRUE(Holds(JsonOf(answer)["error"]["text"], c.says)) << answer->body;
  }
  // The data folder's parent is where "../out" would have landed; nothing may have been created
  // there.
  EXPECT_FALSE(fs::exists(fs::path(shared_->serve->DataDir()).parent_path() / "out"));
  // Passed as parameters so that the client encodes them. CON is a reserved device name on
  // Windows.
  for (const char* folder : {"..", "../out", "/tmp", "a\\b", "CON", ""}) {
    const auto report = client_->Get("/api/fleet/report", httplib::Params{{"folder", folder}}, {});
    ASSERT_TRUE(report);
    EXPECT_EQ(report->status, 400) << folder << ": " << report->body;
  }
  EXPECT_EQ(client_->Get("/api/fleet/runs/999")->status, 404);
  // The same request without the token is turned away.
  EXPECT_EQ(shared_->serve->Client(false)->Get("/api/fleet")->status, 401);
}

// One good line does not help: a bad second line stops the whole start.
TEST(ServeFleetStartTest, ABadInventoryLineEndsTheStartNamingIt) {
  TempFolder folder("kestro-serve-fleet-bad");
  const fs::path path = folder.Path() / "inventory.txt";
  std::ofstream(path) << "good tcp:127.0.0.1:8000\nx udp:127.0.0.1\n";
  ServeProcess serve({"--inventory", path.string()});
  EXPECT_FALSE(serve.Start());
  // The process was spawned although Start failed, so its exit code can still be collected. Signal
  // 0 delivers nothing, which leaves the program's own code, 2.
  EXPECT_EQ(serve.Stop(0), 2);
  EXPECT_NE(serve.ErrText().find("inventory.txt line 2: unknown link kind 'udp'"),
            std::string::npos)
      << serve.ErrText();
}

TEST(ServeFleetStartTest, CtrlCOfTheServerCancelsARunningRun) {
  TempFolder folder("kestro-serve-fleet-stop");
  SimProcess silent(SimOptions().Fault("silent"));
  ASSERT_TRUE(silent.Start()) << silent.Error();
  const fs::path path = folder.Path() / "inventory.txt";
  std::ofstream(path) << "silent tcp:127.0.0.1:" << silent.Port() << "\n";
  ServeProcess serve({"--inventory", path.string()});
  ASSERT_TRUE(serve.Start()) << serve.Error();
  // The body names no signs, so the run takes the whole inventory, here the one silent sign.
  const auto started =
      serve.Client()->Post("/api/fleet/runs", R"({"action": "read"})", "application/json");
  ASSERT_EQ(started->status, 202);
  // Its time-out is ten minutes: only the cancel ends it before the server's stop limit.
  EXPECT_EQ(serve.Stop(SIGINT), 0) << serve.ErrText();
}

}  // namespace
}  // namespace kestro::test
