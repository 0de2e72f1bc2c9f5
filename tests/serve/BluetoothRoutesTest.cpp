// The Bluetooth routes through the dispatcher, on a fake radio (this machine has none): the
// radios and a search as kestro bluetooth gives them, the refusals, the link's turn held while a
// search runs, and a search ended by the server stopping. BlueZ itself is tried in
// tests/bluetooth against a mock BlueZ.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "serve/Routes.h"
#include "tests/support/FakeBluetooth.h"

namespace kestro::serve {
namespace {

using Json = nlohmann::json;

// Sends requests straight to Dispatch, with no HTTP connection, and checks the status and JSON
// that come back. The fixture owns a fake radio, a search hook and the server state, and the state
// opens sessions that lead back to the first two. A test arranges fake_ and onSearch_, then sends
// its request through Call. A search request reaches the hook by way of FakeSession::Search, so a
// test can announce devices, send further requests or wait for a stop while the search is still
// running.
constexpr BthAddress kSign = 0x00126F0ABCDEULL;

// The fake radio as a session: Search runs what the test gives, on the worker's thread.
class FakeSession : public BluetoothSession {
 public:
  // The platform is kept by reference and must outlive the session; the search function is moved
  // in and belongs to it.
  FakeSession(test::FakeBluetooth& platform,
              std::function<void(const std::function<bool()>&)> search)
      : platform_(platform), search_(std::move(search)) {}
  BluetoothPlatform& Platform() override { return platform_; }
  // The duration is ignored: a fake search lasts exactly as long as its function runs, so a test
  // asking for 60 seconds need not take them.
  void Search(int, const std::function<bool()>& stop) override {
    if (search_) search_(stop);
  }

 private:
  test::FakeBluetooth& platform_;
  std::function<void(const std::function<bool()>&)> search_;
};

class BluetoothRoutesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Addresses are numbers with the first printed byte highest: 0x001A7DDA7113 is shown as
    // 00:1a:7d:da:71:13.
    fake_.radios = {{"PC-RADIO", 0x001A7DDA7113ULL, "/radio0"},
                    {"USB-DONGLE", 0x010203040506ULL, "/radio1"}};
    // SIGN-01 here and OTHER on the second radio have a true flag and are expected under
    // "devices". STRANGER and FAR-AWAY have none, and differ only in that a test announces the
    // first.
    fake_.known["/radio0"] = {{"SIGN-01", kSign, true, true, false},
                              {"STRANGER", 0x00126F0ABCDFULL, false, false, false},
                              {"FAR-AWAY", 0x00126F0ABCE0ULL, false, false, false}};
    fake_.known["/radio1"] = {{"OTHER", 0x00126F0ABCE1ULL, false, false, true}};
    // The factory captures the fixture, not the hook's present value: onSearch_ is looked up when
    // a search runs, so a test may set it after SetUp.
    state_.bluetooth.OpenSessionsWith([this] {
      return std::make_unique<FakeSession>(fake_, [this](const auto& stop) {
        if (onSearch_) onSearch_(stop);
      });
    });
  }

  // Blocks until the route has answered. Tests also call it from inside onSearch_, while an outer
  // Call still waits for that search.
  ApiResponse Call(std::string method, std::string path, std::string body = "") {
    ApiRequest request;
    request.method = std::move(method);
    request.path = std::move(path);
    request.body = std::move(body);
    return Dispatch(state_, request);
  }

  // Declared before state_ and so destroyed after it: the sessions the state opens refer to fake_
  // and onSearch_.
  test::FakeBluetooth fake_;
  std::function<void(const std::function<bool()>&)> onSearch_;
  ServeState state_;
};

TEST_F(BluetoothRoutesTest, RadiosAreListedAsTheDesktopToolShowsThem) {
  const ApiResponse answer = Call("GET", "/api/bluetooth/radios");
  ASSERT_EQ(answer.status, 200) << answer.body;
  // Comparing parsed JSON leaves key order and spacing free, but the order of the radios counts.
  EXPECT_EQ(
      Json::parse(answer.body),
      Json::parse(R"json([{"name": "PC-RADIO", "address": "00:1a:7d:da:71:13", "handle": "/radio0",
                             "text": "PC-RADIO(00:1a:7d:da:71:13)"},
                            {"name": "USB-DONGLE", "address": "01:02:03:04:05:06",
                             "handle": "/radio1", "text": "USB-DONGLE(01:02:03:04:05:06)"}])json"));
  // A stack that answered with no radio is an empty list; one that cannot be asked says why.
  fake_.radios.clear();
  // The raw text is compared here, so the closing newline is part of what is expected.
  EXPECT_EQ(Call("GET", "/api/bluetooth/radios").body, "[]\n");
  // The list of radios is still empty; this reason alone turns the empty 200 answer into a 409.
  fake_.missing = "BlueZ is not running";
  const ApiResponse missing = Call("GET", "/api/bluetooth/radios");
  EXPECT_EQ(missing.status, 409);
  EXPECT_EQ(Json::parse(missing.body)["error"]["text"], "no Bluetooth radio: BlueZ is not running");
}

TEST_F(BluetoothRoutesTest, ASearchListsUsableDevicesAndNamesThoseSeenButNotPaired) {
  onSearch_ = [this](const auto&) {
    // In range during the search: the unpaired stranger, and the sign itself.
    fake_.Announce({"STRANGER", 0x00126F0ABCDFULL, false, false, false});
    // The sign is both known and announced, yet must be listed once.
    fake_.Announce({"SIGN-01", kSign, true, true, false});
  };
  const ApiResponse answer = Call("POST", "/api/bluetooth/search", R"({"seconds": 1})");
  ASSERT_EQ(answer.status, 200) << answer.body;
  const Json found = Json::parse(answer.body);
  EXPECT_EQ(found["radio"], "PC-RADIO(00:1a:7d:da:71:13)");
  ASSERT_EQ(found["devices"].size(), 1u) << answer.body;
  EXPECT_EQ(found["devices"][0]["text"], "SIGN-01 ( 00:12:6f:0a:bc:de )");
  EXPECT_EQ(found["devices"][0]["address"], "00:12:6f:0a:bc:de");
  // FAR-AWAY is known to the radio and unpaired too, but was not announced, so a count of one
  // shows it is left out.
  ASSERT_EQ(found["seenNotPaired"].size(), 1u) << answer.body;
  EXPECT_EQ(found["seenNotPaired"][0]["name"], "STRANGER");
  EXPECT_TRUE(fake_.discovering.empty()) << "the discovery was left running";
  // The radio named is the one searched.
  const Json second =
      Json::parse(Call("POST", "/api/bluetooth/search", R"({"radio": "01:02:03:04:05:06"})").body);
  EXPECT_EQ(second["radio"], "USB-DONGLE(01:02:03:04:05:06)");
  // OTHER is known to /radio1 only, so it cannot have come from the default radio's list.
  EXPECT_EQ(second["devices"][0]["name"], "OTHER");
}

TEST_F(BluetoothRoutesTest, RefusalsNameWhatIsWrong) {
  // The text need only occur somewhere in the answer, and an empty arrange keeps the fixture's two
  // radios. A malformed address gives 400, while a well-formed one that no radio has gives 404.
  const struct {
    const char* body;
    int status;
    const char* text;
    std::function<void(test::FakeBluetooth&)> arrange;
  } cases[] = {
      {R"({"radio": "00:1a"})", 400, "radio: bad address '00:1a'", {}},
      {R"({"seconds": 61})", 400, "seconds: 61 is not a whole number 1..60", {}},
      {R"({"radio": "0a:0b:0c:0d:0e:0f"})", 404, "no Bluetooth radio 0a:0b:0c:0d:0e:0f", {}},
      {"{}", 409, "no Bluetooth radio is switched on",
       [](test::FakeBluetooth& fake) { fake.radios.clear(); }},
      {"{}", 409, "no Bluetooth radio: this computer has no Bluetooth stack",
       [](test::FakeBluetooth& fake) {
         // The list is cleared as in the case before; the reason set next is what changes the
         // message.
         fake.radios.clear();
         fake.missing = "this computer has no Bluetooth stack";
       }},
      {"{}", 409, "cannot search: adapter is off",
       [](test::FakeBluetooth& fake) { fake.discoveryFails = true; }},
  };
  for (const auto& c : cases) {
    // Each case alters a copy-protected fake: the whole radio is saved here and put back after the
    // call, so no arrangement leaks into the next row.
    test::FakeBluetooth saved = fake_;
    if (c.arrange) c.arrange(fake_);
    const ApiResponse answer = Call("POST", "/api/bluetooth/search", c.body);
    EXPECT_EQ(answer.status, c.status) << c.body << ": " << answer.body;
    EXPECT_NE(answer.body.find(c.text), std::string::npos) << answer.body;
    fake_ = saved;
    // Whatever went wrong, the link's turn is free again.
    EXPECT_EQ(Json::parse(Call("GET", "/api/link").body)["busy"], nullptr) << c.body;
  }
}

TEST_F(BluetoothRoutesTest, ASearchHoldsTheLinksTurnWhileItRuns) {
  ApiResponse link, radios, secondSearch;
  // These requests are sent in the middle of the search and must be refused at once: if one waited
  // for the turn, the search it waits for could not end.
  onSearch_ = [&](const auto&) {
    link = Call("POST", "/api/link", R"({"bluetooth": "00:12:6f:0a:bc:de"})");
    radios = Call("GET", "/api/bluetooth/radios");
    secondSearch = Call("POST", "/api/bluetooth/search");
  };
  ASSERT_EQ(Call("POST", "/api/bluetooth/search").status, 200);
  EXPECT_EQ(link.status, 409);
  EXPECT_NE(link.body.find("the link is busy: bluetooth search runs on it"), std::string::npos)
      << link.body;
  EXPECT_EQ(secondSearch.status, 409) << secondSearch.body;
  EXPECT_EQ(radios.status, 409);
  EXPECT_NE(radios.body.find("a search runs"), std::string::npos) << radios.body;
  EXPECT_EQ(Json::parse(Call("GET", "/api/link").body)["busy"], nullptr);
}

// Ctrl-C: the server stops its Bluetooth first, and a long search ends at once with what the
// radio knows.
TEST_F(BluetoothRoutesTest, StoppingEndsASearchInFlight) {
  // Atomic because the hook sets them on another thread than the one that reads them.
  std::atomic<bool> searching = false;
  std::atomic<bool> stopped = false;
  onSearch_ = [&](const std::function<bool()>& stop) {
    searching = true;
    // The limit makes a stop that never arrives a failed test, not a hanging one.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!stop() && std::chrono::steady_clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kSearchStopPollMs));
    }
    // Asked once more, to tell a loop ended by the stop from one ended by the limit.
    stopped = stop();
  };
  ApiResponse answer;
  // Call blocks for the whole search, so it needs its own thread to leave this one free to stop
  // it.
  std::thread request(
      [&] { answer = Call("POST", "/api/bluetooth/search", R"({"seconds": 60})"); });
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!searching && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
  // The stop must meet a search already running, or the test would not show that one is cut short.
  ASSERT_TRUE(searching.load());
  state_.bluetooth.Stop();
  // The answer is written by that thread and may be read only after the join.
  request.join();
  EXPECT_TRUE(stopped.load());
  EXPECT_EQ(answer.status, 200) << answer.body;
  // Nothing was announced, so the one device is SIGN-01, which the radio already knew.
  EXPECT_EQ(Json::parse(answer.body)["devices"].size(), 1u);
  // Once stopped, Bluetooth stays refused, even for a plain list of radios.
  EXPECT_EQ(Call("GET", "/api/bluetooth/radios").status, 409);
}

}  // namespace
}  // namespace kestro::serve
