// The route table walked: the gate holds for every route that changes state, docs/api.md names
// every route and no other, and the dispatcher's own answers (no route, wrong method, too large,
// no link) as a client sees them, with no HTTP in between.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "serve/Gate.h"
#include "serve/Routes.h"

namespace kestro::serve {
namespace {

// The gate's settings and the cookie below are both built from this one value, so a refusal in
// these checks comes from what the request lacks and not from a token that differs.
constexpr const char* kRouteToken = "0123456789abcdef0123456789abcdef0123456789abcdef";

// Makes a path that a request could carry out of a route's pattern, by putting 1 for each
// lower-case name in braces: /api/operations/{id}/events would become /api/operations/1/events. A
// path without braces comes back unchanged.
std::string Concrete(std::string path) {
  return std::regex_replace(path, std::regex(R"(\{[a-z]+\})"), "1");
}

// Judges one request up to three times while it is filled in step by step: bare, then with the
// cookie and a foreign origin, then with its own origin. The order matters, because each verdict
// has to come from the one thing still wrong.
TEST(RouteTableTest, EveryStateChangingRouteNeedsTheTokenAndItsOwnOrigin) {
  const GateSettings settings{"127.0.0.1", 8080, kRouteToken};
  const std::string cookie = TokenCookieName(8080) + "=" + kRouteToken;
  int changing = 0;
  for (const Route& route : ApiRoutes()) {
    const std::string path = Concrete(route.path);
    // The loop relies on this flag to pick the routes that get the origin checks. A POST marked as
    // not changing state would skip them, so the flag is held against the method first.
    EXPECT_EQ(route.changesState, std::string(route.method) != "GET") << route.path;
    GateRequest request;
    request.method = route.method;
    request.path = path;
    request.host = "127.0.0.1:8080";
    // There is no cookie yet, and reading routes get no exemption: a GET is refused here as well.
    EXPECT_EQ(JudgeRequest(request, settings).status, 401) << route.method << " " << path;
    if (!route.changesState) continue;
    ++changing;
    request.cookie = cookie;
    request.origin = "http://evil.example";
    EXPECT_EQ(JudgeRequest(request, settings).status, 403) << route.method << " " << path;
    request.origin = "http://localhost:8080";
    EXPECT_EQ(JudgeRequest(request, settings).kind, GateVerdictKind::kPass) << path;
  }
  // Without this, a table with no route that changes state would pass with no origin judged.
  EXPECT_GT(changing, 0);
}

TEST(RouteTableTest, TheApiDocumentNamesEveryRouteAndNoOther) {
  std::ifstream in(KESTRO_SOURCE_DIR "/docs/api.md");
  ASSERT_TRUE(in) << "docs/api.md";
  std::set<std::string> documented;
  std::string line;
  // The path ends at the first space or question mark, so "### GET /api/verify?folder=NAME" counts
  // as "GET /api/verify". Braces are kept, so a parameter must be spelled as in the route table.
  const std::regex heading(R"(^### (GET|POST|PUT|PATCH|DELETE) (/api/[^ ?]*).*$)");
  while (std::getline(in, line)) {
    std::smatch match;
    if (std::regex_match(line, match, heading))
      documented.insert(match[1].str() + " " + match[2].str());
  }
  // The routes the document names as not served yet, in its paragraph that says so.
  std::set<std::string> pending;
  std::ifstream again(KESTRO_SOURCE_DIR "/docs/api.md");
  std::stringstream whole;
  whole << again.rdbuf();
  const std::string text = whole.str();
  const auto notYet = text.find("Not served by this build yet");
  if (notYet != std::string::npos) {
    // The paragraph ends at the next blank line. If there is none, find gives npos and the length
    // is more than what remains, so substr takes the text to its end.
    const std::string paragraph = text.substr(notYet, text.find("\n\n", notYet) - notYet);
    const std::regex named(R"(`(GET|POST|PUT|PATCH|DELETE) (/api/[^`]*)`)");
    for (std::sregex_iterator it(paragraph.begin(), paragraph.end(), named), end; it != end; ++it) {
      pending.insert((*it)[1].str() + " " + (*it)[2].str());
    }
  }
  std::set<std::string> served;
  for (const Route& route : ApiRoutes())
    served.insert(std::string(route.method) + " " + route.path);
  for (const std::string& route : served)
    EXPECT_TRUE(documented.count(route)) << route << " is not in docs/api.md";
  for (const std::string& route : documented) {
    EXPECT_TRUE(served.count(route) || pending.count(route))
        << route << " is documented but not served";
    // Once a route is served it has to leave the pending paragraph, or this fails.
    EXPECT_FALSE(served.count(route) && pending.count(route)) << route << " is served, not pending";
  }
}

ApiRequest Request(std::string method, std::string path, std::string body = "") {
  ApiRequest request;
  request.method = std::move(method);
  request.path = std::move(path);
  request.body = std::move(body);
  return request;
}

TEST(RouteTableTest, DispatcherAnswersWhatNoHandlerCan) {
  // One state goes through all the cases in order. None of them may open a link, since the last
  // one expects to find it closed.
  ServeState state;
  struct Case {
    ApiRequest request;
    int status;
    const char* text;
  };
  // The rows also fix the order of the checks: a good settings object gets 409 for want of a link,
  // while a lone brace gets 400, so the body is parsed before the link is asked for. The large
  // body is one byte over kMaxBodyBytes, and 30 February has the right form but is no day.
  const Case cases[] = {
      {Request("GET", "/api/nosuch"), 404, "no such route"},
      {Request("GET", "/api/link/extra"), 404, "no such route"},
      {Request("PUT", "/api/link"), 405, "PUT is not a method of /api/link"},
      {Request("POST", "/api/settings", std::string(kMaxBodyBytes + 1, ' ')), 413, "over"},
      {Request("GET", "/api/config"), 409, "no link"},
      {Request("POST", "/api/settings", R"({"cutSpeed": 150})"), 409, "no link"},
      {Request("POST", "/api/settings", "{"), 400, "not a JSON object"},
      {Request("POST", "/api/clock", R"({"set": "2026-02-30T10:00:00"})"), 400, "set:"},
      {Request("POST", "/api/link", R"({"tcp": "127.0.0.1:0"})"), 400, "tcp: bad port '0'"},
      {Request("POST", "/api/link", R"({"serial": "/dev/x", "tcp": "a"})"), 400, "exactly one"},
      {Request("GET", "/api/link"), 200, "\"open\": false"},
  };
  for (const Case& c : cases) {
    const ApiResponse answer = Dispatch(state, c.request);
    EXPECT_EQ(answer.status, c.status) << c.request.method << " " << c.request.path;
    EXPECT_NE(answer.body.find(c.text), std::string::npos) << answer.body;
  }
}

}  // namespace
}  // namespace kestro::serve
