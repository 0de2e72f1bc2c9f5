// kestro serve end to end: the built program against the built kestro-sim, over loopback TCP
// and over a pseudo-terminal, one simulator and one server for each, through real HTTP.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "tests/serve/ServeProcess.h"
#include "tests/support/FileContent.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SimProcess.h"

namespace kestro::test {
namespace {

using Json = nlohmann::json;

// Gives null when no answer came and a discarded value when the body is not JSON, because parse is
// told not to throw.
Json JsonOf(const httplib::Result& result) {
  return result ? Json::parse(result->body, nullptr, false) : Json();
}

// A status of -1 means that no HTTP answer came, so it matches no expected code, and the body is
// then empty. The status is written on every call, which lets a test use one variable for a run of
// requests.
std::string Post(httplib::Client& client, const std::string& path, const std::string& body,
                 int& status) {
  const auto result = client.Post(path.c_str(), body, "application/json");
  status = result ? result->status : -1;
  return result ? result->body : std::string();
}

// A connected socket to the port on loopback; -1 when the connect failed.
int ConnectLoopback(std::uint16_t port) {
  // The caller owns the descriptor it gets and has to close it; after a failed connect it is
  // closed here.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

// Sends text on a fresh connection and reads the answer's status line, within 10 s.
std::string RawStatusLine(std::uint16_t port, const std::string& text) {
  const int fd = ConnectLoopback(port);
  std::string answer;
  // MSG_NOSIGNAL makes a send to a closed connection fail with an error, where a SIGPIPE would end
  // the whole test program.
  if (fd >= 0 &&
      send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size())) {
    while (answer.find("\r\n") == std::string::npos) {
      pollfd ready{fd, POLLIN, 0};
      // The 10 s count for each wait and start over with every chunk that arrives. A timeout ends
      // the loop, and so does a closed connection.
      if (poll(&ready, 1, 10000) <= 0) break;
      char chunk[512];
      const ssize_t got = recv(fd, chunk, sizeof chunk, 0);
      if (got <= 0) break;
      answer.append(chunk, static_cast<std::size_t>(got));
    }
  }
  if (fd >= 0) close(fd);
  // When no line end was found, find gives npos and substr returns all that was read, which is an
  // empty string if the connect failed.
  return answer.substr(0, answer.find("\r\n"));
}

// Typed tests are listed by type and not by value, so each transport is wrapped in a type of its
// own.
template <SimTransport kTransport>
struct Transport {
  static constexpr SimTransport value = kTransport;
};

// The tests of one transport share a simulator and a server, started once; only the client and the
// link are made anew for each test. Files left on the sign or in the data folder are still there
// for the next test, so a test that downloads uses a folder name of its own and must not leave
// stray files on the sign.
template <typename T>
class ServeEndToEndTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SimOptions options;
    if (T::value == SimTransport::kPty) options.Pty();
    // The display test goes unanswered: a silent sign's failure, with the rest answering.
    options.Fault("silent@OTD");
    // Each stretch of a file takes a while, so that a download can be caught in flight.
    options.Fault("latency:150@FR");
    // The simulator has to run before the link's body is made, because its port or its terminal's
    // path is asked of it there.
    sim_ = new SimProcess(options);
    serve_ = new ServeProcess();
    // Returning early leaves linkBody_ null. SetUp looks at both programs before it reads that
    // pointer, so a failed start is reported in each test with the program's own error text.
    if (!sim_->Start() || !serve_->Start()) return;
    Json link = T::value == SimTransport::kTcp
                    ? Json{{"tcp", "127.0.0.1:" + std::to_string(sim_->Port())}}
                    : Json{{"serial", sim_->PtyPath()}};
    linkBody_ = new std::string(link.dump());
  }
  // The server goes first, while the simulator it is linked to is still there. Deleting a null
  // pointer does nothing, so this also holds after a start that failed.
  static void TearDownTestSuite() {
    delete serve_;
    delete sim_;
    delete linkBody_;
    serve_ = nullptr;
    sim_ = nullptr;
    linkBody_ = nullptr;
  }
  // A fatal failure here keeps the test's body from running. The link is posted even when the test
  // before left one open, and the server has to answer 200 to that too.
  void SetUp() override {
    ASSERT_TRUE(sim_->Running()) << sim_->Error();
    ASSERT_NE(serve_->Port(), 0) << serve_->Error();
    client_ = serve_->Client();
    int status = 0;
    const std::string body = Post(*client_, "/api/link", *linkBody_, status);
    ASSERT_EQ(status, 200) << body;
  }

  // kestro's own command line on the same sign, with the server's link closed meanwhile.
  ProgramRun Kestro(std::vector<std::string> args) {
    // These are EXPECT and not ASSERT because the function returns a value, and ASSERT works only
    // in a function that returns void.
    EXPECT_EQ(client_->Delete("/api/link")->status, 200);
    if (T::value == SimTransport::kTcp) {
      args.insert(args.begin(), {"--tcp", "127.0.0.1:" + std::to_string(sim_->Port())});
    } else {
      args.insert(args.begin(), {"--serial", sim_->PtyPath()});
    }
    ProgramRun run = RunProgram(KESTRO_CLI_PATH, args);
    int status = 0;
    // The link is opened again before the run's result is looked at, so a test can go on through
    // HTTP even if the command failed.
    Post(*client_, "/api/link", *linkBody_, status);
    EXPECT_EQ(status, 200);
    return run;
  }

  // These are static because the suite's set-up runs without a test object. They are pointers so
  // that the tear-down can end the programs in a chosen order, before static objects are
  // destroyed.
  static SimProcess* sim_;
  static ServeProcess* serve_;
  static std::string* linkBody_;
  std::unique_ptr<httplib::Client> client_;
};

// Each transport's instantiation has its own copy of these members, so the TCP tests and the
// terminal tests never share a simulator or a server.
template <typename T>
SimProcess* ServeEndToEndTest<T>::sim_ = nullptr;
template <typename T>
ServeProcess* ServeEndToEndTest<T>::serve_ = nullptr;
template <typename T>
std::string* ServeEndToEndTest<T>::linkBody_ = nullptr;

using Transports = ::testing::Types<Transport<SimTransport::kTcp>, Transport<SimTransport::kPty>>;
// Puts Tcp or Pty into the test names, where gtest would otherwise put the index of the type, 0 or
// 1.
class TransportNames {
 public:
  template <typename T>
  static std::string GetName(int) {
    return T::value == SimTransport::kTcp ? "Tcp" : "Pty";
  }
};
TYPED_TEST_SUITE(ServeEndToEndTest, Transports, TransportNames);

// Both answers are compared as parsed JSON, so the order of keys and the spacing may differ but no
// key or value may.
TYPED_TEST(ServeEndToEndTest, ConfigIsWhatKestroReadPrints) {
  const ProgramRun cli = this->Kestro({"read", "--json"});
  ASSERT_EQ(cli.exitCode, 0) << cli.err;
  const auto answer = this->client_->Get("/api/config");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(Json::parse(answer->body), Json::parse(cli.out));
}

TYPED_TEST(ServeEndToEndTest, ConfigFileIsWhatKestroConfigSaveWrites) {
  const std::string path = ::testing::TempDir() + "kestro-serve-config-save.json";
  // The path is the same for both transports and for every run, so an older file is removed first
  // and cannot be taken for the one just saved.
  std::remove(path.c_str());
  const ProgramRun cli = this->Kestro({"config", "save", path});
  ASSERT_EQ(cli.exitCode, 0) << cli.err;
  std::ifstream in(path);
  const Json saved = Json::parse(in);
  const auto answer = this->client_->Get("/api/config/file");
  ASSERT_TRUE(answer);
  ASSERT_EQ(answer->status, 200) << answer->body;
  EXPECT_TRUE(
      answer->get_header_value("Content-Disposition").starts_with("attachment; filename=\"sign-"));
  const Json file = Json::parse(answer->body);
  EXPECT_EQ(file["format"], "kestro-settings");
  // The two files are compared in parts: the settings as a whole, but of the sign only its factory
  // and link entries.
  EXPECT_EQ(file["settings"], saved["settings"]);
  EXPECT_EQ(file["sign"]["factory"], saved["sign"]["factory"]);
  EXPECT_EQ(file["sign"]["link"], saved["sign"]["link"]);
}

// One request touches three groups. The outcome is checked twice: in the read-back that the answer
// carries, and in a configuration asked for afterwards.
TYPED_TEST(ServeEndToEndTest, SettingsAreSentAndReadBack) {
  int status = 0;
  const std::string body = Post(*this->client_, "/api/settings",
                                R"({"radar": {"range": 3}, "days": {"Saturday": true}, )"
                                R"("schedule": {"Item4": {"on": true, "start": "20:00:00", )"
                                R"("end": "23:59:59", "limitSpeed": 60}}})",
                                status);
  ASSERT_EQ(status, 200) << body;
  const Json answer = Json::parse(body);
  EXPECT_TRUE(answer["succeeded"].get<bool>()) << body;
  // One entry for each group the request named: radar, days and schedule.
  ASSERT_EQ(answer["groups"].size(), 3u) << body;
  for (const Json& group : answer["groups"]) EXPECT_EQ(group["fate"], "taken") << body;
  EXPECT_EQ(answer["readBack"]["radar"]["range"], 3);
  EXPECT_EQ(answer["readBack"]["days"]["Saturday"], true);
  EXPECT_EQ(answer["readBack"]["schedule"]["Item4"]["limitSpeed"], 60);
  // What the sign holds now, read afresh.
  const Json config = JsonOf(this->client_->Get("/api/config"));
  EXPECT_EQ(config["radar"]["range"], 3);
  // A value no list holds sends nothing and names the key.
  const std::string refused = Post(*this->client_, "/api/settings", R"({"cutSpeed": 5})", status);
  // 5 lies below the list's lowest value, 10. The error gives the key with its path, so a client
  // can tell which part of a larger request was refused.
  EXPECT_EQ(status, 400);
  EXPECT_EQ(Json::parse(refused)["error"]["text"],
            "settings.cutSpeed: 5 is not in the list 10..199");
}

// Saves the file, moves two settings away from it, and applies it again, first as a dry run and
// then for real.
TYPED_TEST(ServeEndToEndTest, ASavedFileIsAppliedWithBackupAndReadBack) {
  const auto saved = this->client_->Get("/api/config/file");
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->status, 200) << saved->body;
  EXPECT_NE(saved->get_header_value("Content-Disposition").find("attachment; filename=\"sign-"),
            std::string::npos);
  int status = 0;
  // Both values have to differ from those in the saved file: they are the two changes that the
  // plan below must hold. If one were equal to the saved value, the count would be one.
  Post(*this->client_, "/api/settings", R"({"radar": {"cosVertical": 7}, "cutSpeed": 99})", status);
  ASSERT_EQ(status, 200);
  // The dry run also shows that it writes nothing. Had it changed the sign, the real run after it
  // would find fewer than two changes to plan.
  const std::string dry = Post(*this->client_, "/api/config/apply?dryRun=1", saved->body, status);
  ASSERT_EQ(status, 200) << dry;
  EXPECT_EQ(Json::parse(dry)["ending"], "dryRun");
  const std::string applied = Post(*this->client_, "/api/config/apply", saved->body, status);
  ASSERT_EQ(status, 200) << applied;
  const Json result = Json::parse(applied);
  EXPECT_EQ(result["ending"], "applied") << applied;
  EXPECT_EQ(result["planned"].size(), 2u) << applied;
  EXPECT_TRUE(result["after"].empty()) << applied;
  EXPECT_TRUE(std::filesystem::exists(result["backup"].get<std::string>())) << applied;
  // Asked of the server anew and not taken from the apply's own report. The same value sits under
  // work in this answer and under settings in the file.
  EXPECT_EQ(JsonOf(this->client_->Get("/api/config"))["work"]["cutSpeed"],
            Json::parse(saved->body)["settings"]["cutSpeed"]);
  // A file that does not validate sends nothing.
  Post(*this->client_, "/api/config/apply", R"({"format": "kestro-settings"})", status);
  EXPECT_EQ(status, 400);
}

TYPED_TEST(ServeEndToEndTest, ClockIsSetAndReadBack) {
  int status = 0;
  const std::string set =
      Post(*this->client_, "/api/clock", R"({"set": "2026-12-17T10:00:00"})", status);
  ASSERT_EQ(status, 200) << set;
  EXPECT_EQ(Json::parse(set)["setTo"], "2026-12-17T10:00:00");
  const Json clock = JsonOf(this->client_->Get("/api/clock"));
  // The clock runs on between setting and reading, so only the first 16 characters are compared,
  // which is the text up to the minute.
  EXPECT_EQ(clock["text"].get<std::string>().substr(0, 16), "2026-12-17T10:00") << clock.dump();
}

// Works through the fault on OTD that the suite's simulator is started with. The status is 502
// because the server itself is well and the failure lies with the sign behind it.
TYPED_TEST(ServeEndToEndTest, SilentSignIs502WithItsCodeAndAdvice) {
  int status = 0;
  const std::string body = Post(*this->client_, "/api/test/display", "", status);
  EXPECT_EQ(status, 502) << body;
  const Json error = Json::parse(body)["error"];
  EXPECT_EQ(error["code"], "0X42");
  EXPECT_EQ(error["text"], "Error 0X42");
  EXPECT_TRUE(error["advice"].is_string()) << body;
  // The text looked for stops at "on", so it does not depend on which transport is named after it.
  EXPECT_NE(error["advice"].get<std::string>().find("Nothing answered on"), std::string::npos);
}

// The gate, through real HTTP: each refusal with its status, and the headers every answer has.
TYPED_TEST(ServeEndToEndTest, RefusesWhatTheGateRefuses) {
  if (TypeParam::value != SimTransport::kTcp)
    GTEST_SKIP() << "the gate does not depend on the link";
  ServeProcess& serve = *this->serve_;
  // This client adds no token of its own, so the headers of each case alone decide the verdict.
  const auto plain = serve.Client(false);
  struct Case {
    const char* name;
    httplib::Headers headers;
    const char* method;
    std::string body;
    int status;
  };
  const std::string bearer = "Bearer " + serve.Token();
  const std::string host = "127.0.0.1:" + std::to_string(serve.Port());
  // Each refused row has one thing wrong. A missing or wrong token gives 401; a right token with a
  // foreign Host or Origin gives 403. The wrong token has the right length, so its characters
  // alone must give it away. The last row shows that the same client gets through when nothing is
  // wrong.
  const Case cases[] = {
      {"no token", {}, "GET", "", 401},
      {"a wrong token",
       {{"Authorization", "Bearer " + std::string(serve.Token().size(), 'x')}},
       "GET",
       "",
       401},
      {"a foreign Host",
       {{"Authorization", bearer}, {"Host", "evil.example:" + std::to_string(serve.Port())}},
       "GET",
       "",
       403},
      {"a foreign Origin on POST",
       {{"Authorization", bearer}, {"Origin", "http://evil.example"}},
       "POST",
       "{}",
       403},
      {"the right token", {{"Authorization", bearer}}, "GET", "", 200},
  };
  for (const Case& c : cases) {
    const auto result = std::string(c.method) == "GET"
                            ? plain->Get("/api/link", c.headers)
                            : plain->Post("/api/settings", c.headers, c.body, "application/json");
    ASSERT_TRUE(result) << c.name;
    EXPECT_EQ(result->status, c.status) << c.name << ": " << result->body;
    EXPECT_EQ(result->get_header_value("Content-Security-Policy"), "default-src 'self'") << c.name;
    EXPECT_EQ(result->get_header_value("X-Frame-Options"), "DENY") << c.name;
    EXPECT_EQ(result->get_header_value("X-Content-Type-Options"), "nosniff") << c.name;
    // Without this header a browser does not let a page from another origin read the answer.
    EXPECT_FALSE(result->has_header("Access-Control-Allow-Origin")) << c.name;
  }
  // A body over 1 MiB is refused on its Content-Length, before a byte of it is sent.
  const std::string head =
      "POST /api/settings HTTP/1.1\r\nHost: " + host + "\r\nAuthorization: " + bearer +
      "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(1024 * 1024 + 1) +
      "\r\n\r\n";
  // The length named is 1048577, one byte over the limit, and the body is never sent. A server
  // that waited for it would leave the status line empty after the timeout. Twelve characters
  // cover the version and the code.
  EXPECT_EQ(RawStatusLine(serve.Port(), head).substr(0, 12), "HTTP/1.1 413");
  // The page's address exchanges the token for the cookie, once.
  const auto login = plain->Get(("/?token=" + serve.Token()).c_str());
  ASSERT_TRUE(login);
  // The client must not follow the redirect, or the 303 and the cookie it carries would go unseen.
  EXPECT_EQ(login->status, 303);
  const std::string cookie = login->get_header_value("Set-Cookie");
  EXPECT_NE(cookie.find("HttpOnly"), std::string::npos) << cookie;
  EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos) << cookie;
  // Only the part before the first semicolon goes back, as a browser would send it; the attributes
  // after it are meant for the browser. The request has no Authorization header, so the cookie
  // alone has to open the gate.
  const auto withCookie = plain->Get("/api/link", {{"Cookie", cookie.substr(0, cookie.find(';'))}});
  ASSERT_TRUE(withCookie);
  EXPECT_EQ(withCookie->status, 200);
  // The client keeps no cookies between requests, so this shows that the page itself is given out
  // without a token.
  const auto page = plain->Get("/ui/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("<html"), std::string::npos);
}

// The sign's file, put into its folder for the next listing.
void PutOnSign(const SimProcess& sim, const std::string& name, const Bytes& content) {
  // The stream is a temporary object, so the file is flushed and closed at the end of this
  // statement, before the caller can ask for a listing. Binary mode keeps the bytes as they are.
  std::ofstream(std::filesystem::path(sim.DataDir()) / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(content.data()),
             static_cast<std::streamsize>(content.size()));
}

// Links the server to the simulated sign and starts a download into folder; id is the
// operation's.
void StartDownload(httplib::Client& client, const SimProcess& sim, const std::string& folder,
                   std::string& id) {
  // The id is handed out by reference because the ASSERT lines need a function that returns void.
  // They end only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
  int status = 0;
  const std::string link = Json{{"tcp", "127.0.0.1:" + std::to_string(sim.Port())}}.dump();
  // The comma expression makes the request first and then reads the status it filled in, all
  // within one assertion.
  ASSERT_EQ((Post(client, "/api/link", link, status), status), 200);
  const std::string started =
      Post(client, "/api/download", Json{{"folder", folder}}.dump(), status);
  // 202 says only that the download has begun; how it ends is learned from its events.
  ASSERT_EQ(status, 202) << started;
  id = Json::parse(started)["operation"];
}

// The operation's events until it ends (or until stop says so), as "event: data" lines.
std::vector<std::pair<std::string, Json>> Events(
    httplib::Client& client, const std::string& id,
    const std::function<bool(const std::string&, const Json&)>& stop = {}) {
  // Parses the event stream while it arrives. A chunk may hold several events or only a piece of
  // one, so the bytes are gathered in buffer and a block is taken off only once its blank line is
  // there.
  std::vector<std::pair<std::string, Json>> events;
  std::string buffer;
  client.Get(("/api/operations/" + id + "/events").c_str(),
             [&](const char* data, std::size_t size) {
               buffer.append(data, size);
               // For "event: end\ndata: {}\n\n" end is 19: the block is those 19 characters, and
               // 21 are erased, so the next event starts the buffer.
               for (std::size_t end; (end = buffer.find("\n\n")) != std::string::npos;) {
                 const std::string block = buffer.substr(0, end);
                 buffer.erase(0, end + 2);
                 std::string type;
                 Json json;
                 std::istringstream lines(block);
                 for (std::string line; std::getline(lines, line);) {
                   if (line.rfind("event: ", 0) == 0) type = line.substr(7);
                   if (line.rfind("data: ", 0) == 0)
                     json = Json::parse(line.substr(6), nullptr, false);
                 }
                 // A block without an event name, such as a comment that keeps the connection
                 // alive, is passed over.
                 if (type.empty()) continue;
                 events.emplace_back(type, json);
                 // Returning false makes the library drop the request, so the event that stopped
                 // the reading is the last one in the list. This ends the reading and not the
                 // operation.
                 if (stop && stop(type, json)) return false;
               }
               return true;
             });
  return events;
}

TYPED_TEST(ServeEndToEndTest, DownloadCopiesEveryFileWithItsRecordAndOneOperationAtATime) {
  // The sizes are chosen to differ: two files with content and an empty one, which has to be
  // copied, recorded and taken off the sign like the others.
  const std::map<std::string, Bytes> files = {{"DAT00001.CSV", ContentPattern(1100, 1)},
                                              {"DAT00002.CSV", ContentPattern(0, 2)},
                                              {"DAT00003.CSV", ContentPattern(3000, 3)}};
  for (const auto& [name, content] : files) PutOnSign(*this->sim_, name, content);
  int status = 0;
  const std::string started =
      Post(*this->client_, "/api/download", R"({"folder": "north-01"})", status);
  ASSERT_EQ(status, 202) << started;
  const std::string id = Json::parse(started)["operation"];
  // While it runs, nothing else gets onto the link, and the refusal names it.
  const std::string second = Post(*this->client_, "/api/settings", R"({"cutSpeed": 150})", status);
  // This needs the download to be still running. The delay that the suite's simulator puts on each
  // stretch of a file keeps it busy long enough for both refused requests.
  EXPECT_EQ(status, 409);
  EXPECT_NE(second.find("download " + id), std::string::npos) << second;
  Post(*this->client_, "/api/download", R"({"folder": "other"})", status);
  EXPECT_EQ(status, 409);

  // With no stop given, this returns when the server closes the stream, so the checks below see a
  // finished operation.
  const auto events = Events(*this->client_, id);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().first, "end");
  EXPECT_EQ(events.back().second["state"], "succeeded") << events.back().second.dump();
  int progress = 0;
  for (const auto& [type, data] : events) progress += type == "progress" ? 1 : 0;
  EXPECT_GE(progress, 6);  // a stretch at a time
  const Json operation = JsonOf(this->client_->Get(("/api/operations/" + id).c_str()));
  EXPECT_EQ(operation["state"], "succeeded");
  EXPECT_EQ(operation["result"]["filesCopied"], 3);
  const std::filesystem::path folder = std::filesystem::path(this->serve_->DataDir()) / "north-01";
  for (const auto& [name, content] : files) {
    EXPECT_EQ(ReadLocalFile(folder / name), content) << name;
    // A file leaves the sign once it is copied. That also keeps the shared sign empty for the next
    // test that downloads.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(this->sim_->DataDir()) / name))
        << name << " is still on the sign";
  }
  ASSERT_TRUE(operation["result"]["record"].is_object()) << operation.dump();
  EXPECT_TRUE(std::filesystem::exists(operation["result"]["record"]["sha256"].get<std::string>()));
  // The folder holds against its record.
  const Json verify = JsonOf(this->client_->Get("/api/verify?folder=north-01"));
  EXPECT_EQ(verify["holds"], true) << verify.dump();
  EXPECT_EQ(verify["filesHolding"], 3) << verify.dump();
  // The link is free again once it ended.
  EXPECT_EQ(JsonOf(this->client_->Get("/api/link"))["busy"], nullptr);
  // A replay from an event on gives the rest, and nothing before. (The stream sends the latest
  // of a batch's progress only, so the end's id is read from a whole replay.)
  const auto whole = this->client_->Get(("/api/operations/" + id + "/events").c_str());
  ASSERT_TRUE(whole);
  // The search goes backwards: first to the last event named end, then to the id line in front of
  // it. The 4 added below skips "id: ", and atoi stops at the end of the line.
  const auto endAt = whole->body.rfind("\nevent: end");
  ASSERT_NE(endAt, std::string::npos) << whole->body;
  const auto idAt = whole->body.rfind("id: ", endAt);
  const int endId = std::atoi(whole->body.c_str() + idAt + 4);
  // The header names the last event a client already has. If the end had id 9, 8 would be sent,
  // and the answer would have to begin with event 9.
  const auto again = this->client_->Get(("/api/operations/" + id + "/events").c_str(),
                                        {{"Last-Event-ID", std::to_string(endId - 1)}});
  ASSERT_TRUE(again);
  // rfind from position 0 tests for a prefix, so the end event must open the answer, with nothing
  // earlier before it.
  EXPECT_EQ(again->body.rfind("id: " + std::to_string(endId) + "\nevent: end", 0), 0u)
      << again->body;
}

// Gets the same report twice over one folder, from the server and from the command line, with and
// without a split date, and asks for equal JSON.
TYPED_TEST(ServeEndToEndTest, ReportOfADownloadedFolderIsWhatKestroReportPrints) {
  if (TypeParam::value != SimTransport::kTcp)
    GTEST_SKIP() << "the report reads the folder, not the link";
  const auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
  PutOnSign(*this->sim_, "DAT00021.CSV",
            text("Date,Time,Speed,Limit\r\n2026-11-02,08:00:00,31,30\r\n"
                 "2026-11-02,09:15:00,44,30\r\n2026-11-03,17:40:00,28,30\r\n"));
  // The last line is no row and must not be counted: three rows in the first file and two in this
  // one make the five vehicles expected below.
  PutOnSign(*this->sim_, "DAT00022.CSV",
            text("Date,Time,Speed,Limit\r\n2026-11-05,08:05:00,29,30\r\n"
                 "2026-11-06,12:00:00,35,30\r\nnot a row\r\n"));
  int status = 0;
  const std::string started =
      Post(*this->client_, "/api/download", R"({"folder": "south-02"})", status);
  ASSERT_EQ(status, 202) << started;
  const auto events = Events(*this->client_, Json::parse(started)["operation"]);
  ASSERT_FALSE(events.empty());
  ASSERT_EQ(events.back().second["state"], "succeeded") << events.back().second.dump();
  const std::string folder =
      (std::filesystem::canonical(this->serve_->DataDir()) / "south-02").string();
  for (const std::string query : {"", "&split=2026-11-05"}) {
    const auto answer = this->client_->Get(("/api/report?folder=south-02" + query).c_str());
    ASSERT_TRUE(answer) << query;
    EXPECT_EQ(answer->status, 200) << query << ": " << answer->body;
    std::vector<std::string> args{"report", folder, "--json"};
    if (!query.empty()) args.insert(args.end(), {"--split", "2026-11-05"});
    const ProgramRun cli = RunProgram(KESTRO_CLI_PATH, args);
    ASSERT_EQ(cli.exitCode, 0) << cli.err;
    const Json served = Json::parse(answer->body, nullptr, false);
    EXPECT_EQ(served, Json::parse(cli.out, nullptr, false)) << query;
    EXPECT_EQ(served["vehicles"], 5) << query;
    // The comparison is null exactly when no split was asked for, since there are then no two
    // periods to set side by side.
    EXPECT_EQ(served["comparison"].is_null(), query.empty()) << query;
  }
  const auto page = this->client_->Get("/api/report?folder=south-02&format=html");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->get_header_value("Content-Type").rfind("text/html", 0), 0u);
  // The charts are drawn as SVG inside the page, so it can do without a script, as the next line
  // requires.
  EXPECT_NE(page->body.find("<svg"), std::string::npos);
  EXPECT_EQ(page->body.find("<script"), std::string::npos);
  // One policy: the page's own, inline styles and no script.
  EXPECT_EQ(page->get_header_value_count("Content-Security-Policy"), 1u);
  const std::string policy = page->get_header_value("Content-Security-Policy");
  EXPECT_NE(policy.find("style-src 'unsafe-inline'"), std::string::npos) << policy;
  EXPECT_EQ(policy.find("script"), std::string::npos) << policy;
  // The refusals name what is wrong.
  std::filesystem::create_directory(std::filesystem::path(this->serve_->DataDir()) / "empty");
  // An absent folder and a folder without data files are told apart, as 404 and 400. Each row
  // spoils one parameter, and the last leaves the folder out altogether.
  const struct {
    const char* query;
    int status;
    const char* names;
  } refusals[] = {
      {"folder=south-02&split=2026-13-01", 400, "split"},
      {"folder=south-02&format=pdf", 400, "format"},
      {"folder=../south-02", 400, ".."},
      {"folder=absent", 404, "absent"},
      {"folder=empty", 400, "no data files"},
      {"split=2026-11-05", 400, "folder"},
  };
  for (const auto& r : refusals) {
    const auto answer = this->client_->Get((std::string("/api/report?") + r.query).c_str());
    ASSERT_TRUE(answer) << r.query;
    EXPECT_EQ(answer->status, r.status) << r.query << ": " << answer->body;
    EXPECT_NE(answer->body.find(r.names), std::string::npos) << r.query << ": " << answer->body;
  }
}

TYPED_TEST(ServeEndToEndTest, CancelMidFileLeavesThePartialCopyAndTheFileOnTheSign) {
  PutOnSign(*this->sim_, "DAT00009.CSV", ContentPattern(4000, 9));
  int status = 0;
  const std::string started = Post(*this->client_, "/api/download", R"({"folder": "cut"})", status);
  ASSERT_EQ(status, 202) << started;
  const std::string id = Json::parse(started)["operation"];
  // Waits until some of the file's bytes have arrived, as an earlier cancel might leave no partial
  // copy to find. The lambda ends only this reading; the download runs on until the cancel
  // request.
  Events(*this->client_, id, [](const std::string& type, const Json& data) {
    return type == "progress" && data["bytes"].get<int>() > 0;
  });
  const std::string cancelled =
      Post(*this->client_, "/api/operations/" + id + "/cancel", "", status);
  EXPECT_EQ(status, 200) << cancelled;
  // The stream is read again, now to its end, because the first reading was cut short. The folder
  // is looked at only after that, when the download has stopped.
  const auto events = Events(*this->client_, id);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().second["state"], "cancelled") << events.back().second.dump();
  const std::filesystem::path folder = std::filesystem::path(this->serve_->DataDir()) / "cut";
  EXPECT_TRUE(std::filesystem::exists(folder / "DAT00009.CSV.part"));
  EXPECT_FALSE(std::filesystem::exists(folder / "DAT00009.CSV"));
  EXPECT_TRUE(
      std::filesystem::exists(std::filesystem::path(this->sim_->DataDir()) / "DAT00009.CSV"));
  // Asking again changes nothing.
  Post(*this->client_, "/api/operations/" + id + "/cancel", "", status);
  EXPECT_EQ(status, 200);
  // The cancelled file is still on the shared sign. Left there, it would be copied by the next
  // test's download and upset its file count.
  std::filesystem::remove(std::filesystem::path(this->sim_->DataDir()) / "DAT00009.CSV");
}

TYPED_TEST(ServeEndToEndTest, FoldersStayInsideTheDataFolder) {
  if (TypeParam::value != SimTransport::kTcp)
    GTEST_SKIP() << "the folders do not depend on the link";
  const std::filesystem::path data = this->serve_->DataDir();
  // With this link in place, "out" and "out/inside" are plain names that still lead outside, so
  // checking the name's text alone would not be enough to refuse them.
  std::filesystem::create_symlink("/tmp", data / "out");
  // Counted after the link is made, so that it is in both counts. An equal count at the end means
  // that no refused name left a folder behind.
  const auto before = std::distance(std::filesystem::directory_iterator(data), {});
  // The names cover steps upwards, absolute paths, dot and empty parts, a drive letter,
  // backslashes, names that Windows reserves, a dot or space at the end, the link, and no name at
  // all.
  for (const char* name : {"..", "../escape", "/tmp/escape", "a/../b", "./a", "a//b", "C:x", "a\\b",
                           "CON", "com1.csv", "x.", "x ", "a:b", "out", "out/inside", ""}) {
    int status = 0;
    const std::string body =
        Post(*this->client_, "/api/download", Json{{"folder", name}}.dump(), status);
    EXPECT_EQ(status, 400) << name << ": " << body;
    // The routes that read a folder hold it to the same rule (the fleet's report in the fleet's
    // test: this server has no inventory).
    for (const char* route : {"/api/verify", "/api/report"}) {
      // Passing the name as a parameter has the library encode it, so a backslash or a space at
      // the end reaches the server as it stands here.
      const auto read = this->client_->Get(route, httplib::Params{{"folder", name}}, {});
      ASSERT_TRUE(read) << route;
      EXPECT_EQ(read->status, 400) << route << " " << name << ": " << read->body;
    }
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data), {}), before);
  EXPECT_FALSE(std::filesystem::exists("/tmp/escape"));
  // This is where "out/inside" would end up if the link were followed.
  EXPECT_FALSE(std::filesystem::exists("/tmp/inside"));
}

TEST(ServeCommandTest, AnOpenAddressNeedsATokenFile) {
  // The address takes in every network interface, not just loopback. The command has to refuse it
  // and exit by itself; a server that started would keep running.
  const ProgramRun run = RunProgram(KESTRO_CLI_PATH, {"serve", "--listen", "0.0.0.0:0"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(Holds(run.err, "needs --token-file")) << run.err;
}

TEST(ServeCommandTest, CtrlCEndsItWithExitZero) {
  ServeProcess serve;
  ASSERT_TRUE(serve.Start()) << serve.Error();
  // The port is not known beforehand, so only the start of the printed address is compared.
  EXPECT_EQ(serve.FirstLine().rfind("http://127.0.0.1:", 0), 0u) << serve.FirstLine();
  EXPECT_GE(serve.Token().size(), 32u);
  EXPECT_EQ(serve.Stop(SIGINT), 0) << serve.ErrText();
}

// A client that polls keeps its one connection: the server does not close it after a few
// requests (the library's own limit is five), which would cost a handshake every few polls.
TEST(ServeCommandTest, OneConnectionCarriesManyRequests) {
  ServeProcess serve;
  ASSERT_TRUE(serve.Start()) << serve.Error();
  // A plain socket is used because an HTTP client could quietly connect again and hide that the
  // server had closed the connection.
  const int fd = ConnectLoopback(serve.Port());
  ASSERT_GE(fd, 0);
  const std::string request =
      "GET /api/link HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(serve.Port()) +
      "\r\nAuthorization: Bearer " + serve.Token() + "\r\n\r\n";
  constexpr int kRequests = 20;
  int answered = 0;
  std::string pending;
  for (int i = 0; i < kRequests; ++i) {
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(request.size())) {
      break;
    }
    // One whole answer: its head, then as many body bytes as it names.
    std::size_t end = std::string::npos;
    // The buffer is looked at before each read, and reading goes on until one whole answer is
    // there, since its head and body may arrive in separate chunks.
    while (end == std::string::npos) {
      const std::size_t head = pending.find("\r\n\r\n");
      if (head != std::string::npos) {
        // The position has to lie before the end of the head, so the same words inside a body are
        // not taken for the header.
        const std::size_t length = pending.find("Content-Length: ");
        if (length != std::string::npos && length < head &&
            pending.size() >= head + 4 + std::stoul(pending.substr(length + 16))) {
          // 16 is the length of "Content-Length: " and 4 that of the blank line's characters. With
          // the head ending at 150 and a length of 40, the answer ends at 194.
          end = head + 4 + std::stoul(pending.substr(length + 16));
          break;
        }
      }
      pollfd ready{fd, POLLIN, 0};
      char chunk[4096];
      const ssize_t got = poll(&ready, 1, 10000) > 0 ? recv(fd, chunk, sizeof chunk, 0) : -1;
      if (got <= 0) break;
      pending.append(chunk, static_cast<std::size_t>(got));
    }
    if (end == std::string::npos) break;
    EXPECT_EQ(pending.rfind("HTTP/1.1 200", 0), 0u) << pending;
    EXPECT_FALSE(Holds(pending.substr(0, end), "Connection: close")) << "answer " << i + 1;
    // Only this answer is taken off, so the next check for "HTTP/1.1 200" again looks at the start
    // of an answer.
    pending.erase(0, end);
    ++answered;
  }
  close(fd);
  // A failed send, a timeout and a closed connection all leave the loop early, so this one count
  // covers them all.
  EXPECT_EQ(answered, kRequests);
}

// On a sign that answers at once, progress is reported far less often than stretches come; the
// state still ends on the last file's last byte, not on the last report before it.
TEST(ServeCommandTest, TheLastStretchIsReportedHoweverFastTheSign) {
  SimProcess sim;
  ASSERT_TRUE(sim.Start()) << sim.Error();
  // No delay is set on this simulator. The second file, of 256 KiB, is much the larger one, and
  // its last byte is what the final progress has to show.
  PutOnSign(sim, "DAT00001.CSV", ContentPattern(4000, 1));
  PutOnSign(sim, "DAT00002.CSV", ContentPattern(256 * 1024, 2));
  ServeProcess serve;
  ASSERT_TRUE(serve.Start()) << serve.Error();
  const auto client = serve.Client();
  std::string id;
  ASSERT_NO_FATAL_FAILURE(StartDownload(*client, sim, "fast", id));
  const auto events = Events(*client, id);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().second["state"], "succeeded") << events.back().second.dump();
  const Json operation = JsonOf(client->Get(("/api/operations/" + id).c_str()));
  const Json& progress = operation["progress"];
  // Files are counted from 1, so the last of two is 2.
  EXPECT_EQ(progress["file"], 2) << operation.dump();
  EXPECT_EQ(progress["files"], 2) << operation.dump();
  EXPECT_EQ(progress["bytes"], progress["size"]) << operation.dump();
  EXPECT_EQ(progress["percent"], 100) << operation.dump();
}

// Ctrl-C while a file is being copied: the download stops as its Cancel stops it and the server
// exits 0. The files before it are copied and in the record; the one in flight is only NAME.part
// here, and still on the sign.
TEST(ServeCommandTest, CtrlCDuringADownloadKeepsWhatWasCopiedAndExitsZero) {
  // The test has its own simulator and server, because it ends the server and looks at what is
  // left on the sign.
  SimProcess sim(SimOptions().Fault("latency:100@FR"));
  ASSERT_TRUE(sim.Start()) << sim.Error();
  // The two small files are done quickly; the third is long enough, with 100 ms of delay on its
  // stretches, to be caught half copied.
  const std::map<std::string, Bytes> files = {{"DAT00001.CSV", ContentPattern(700, 1)},
                                              {"DAT00002.CSV", ContentPattern(300, 2)},
                                              {"DAT00003.CSV", ContentPattern(6000, 3)}};
  for (const auto& [name, content] : files) PutOnSign(sim, name, content);
  ServeProcess serve;
  ASSERT_TRUE(serve.Start()) << serve.Error();
  const auto client = serve.Client();
  std::string id;
  ASSERT_NO_FATAL_FAILURE(StartDownload(*client, sim, "north", id));
  // Stops reading at the first progress with bytes of the third file. The two before it are then
  // complete, and a partial copy of the third exists.
  const auto events = Events(*client, id, [](const std::string& type, const Json& data) {
    return type == "progress" && data["file"] == 3 && data["bytes"] > 0;
  });
  ASSERT_FALSE(events.empty());
  // If the condition never held, the stream ran to its end and the last event is not a progress.
  ASSERT_EQ(events.back().first, "progress") << "the download ended before the third file";

  // The server has to be gone before the folder is read, so that nothing is still being written
  // there.
  EXPECT_EQ(serve.Stop(SIGINT), 0) << serve.ErrText();
  const std::filesystem::path folder = std::filesystem::path(serve.DataDir()) / "north";
  std::set<std::string> names;
  std::string stem;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // The record's files share a stem and differ in their ending. The stem is kept to open both
    // below, and they are left out of names so that only the sign's files are compared.
    if (name.starts_with("kestro-download-")) {
      stem = name.substr(0, name.rfind('.'));
      continue;
    }
    names.insert(name);
  }
  // A set is used because a directory gives its entries in no fixed order.
  EXPECT_EQ(names, (std::set<std::string>{"DAT00001.CSV", "DAT00002.CSV", "DAT00003.CSV.part"}));
  EXPECT_EQ(ReadLocalFile(folder / "DAT00001.CSV"), files.at("DAT00001.CSV"));
  EXPECT_EQ(ReadLocalFile(folder / "DAT00002.CSV"), files.at("DAT00002.CSV"));
  const std::filesystem::path sign = sim.DataDir();
  EXPECT_FALSE(std::filesystem::exists(sign / "DAT00001.CSV"));
  EXPECT_FALSE(std::filesystem::exists(sign / "DAT00002.CSV"));
  // The content is compared, not just the name: a copy that was cut off must leave the sign's own
  // file whole.
  EXPECT_EQ(ReadLocalFile(sign / "DAT00003.CSV"), files.at("DAT00003.CSV"));
  // The record lists the two files copied, and says the run was cancelled.
  ASSERT_FALSE(stem.empty()) << "no download record";
  // Each line holds a checksum, two spaces and a file name. With a SHA-256 of 64 hexadecimal
  // digits the name begins at 66, two past the position that find gives.
  std::ifstream sums(folder / (stem + ".sha256"));
  std::string line;
  std::vector<std::string> listed;
  while (std::getline(sums, line)) listed.push_back(line.substr(line.find("  ") + 2));
  // This is a list and not a set, so the record also has to keep the order of the files.
  EXPECT_EQ(listed, (std::vector<std::string>{"DAT00001.CSV", "DAT00002.CSV"}));
  std::ifstream record(folder / (stem + ".json"));
  const Json recorded = Json::parse(record, nullptr, false);
  EXPECT_EQ(recorded["outcome"], "cancelled") << recorded.dump();
}

}  // namespace
}  // namespace kestro::test
