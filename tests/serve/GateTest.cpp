// The security gate as a table: hosts, origins, tokens and paths, including forms that once got
// past such checks elsewhere.
#include "serve/Gate.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kestro::serve {
namespace {

constexpr const char* kToken = "0123456789abcdef0123456789abcdef0123456789abcdef";

// The port matters beyond the host check: the cookie's name contains it, so kCookie must be
// changed along with 8080.
GateSettings Loopback() {
  return {"127.0.0.1", 8080, kToken};
}

// One request and the verdict expected for it. An empty cookie or authorization stands for none,
// and name only labels a failure.
struct Case {
  const char* name;
  const char* method;
  const char* path;
  const char* host;
  // Empty when the request has no Origin, which is a different case from the literal text "null":
  // a POST with a bearer token passes without an origin, but a DELETE with "null" is refused.
  std::optional<const char*> origin;
  const char* cookie;
  const char* authorization;
  std::optional<const char*> queryToken;
  GateVerdictKind kind;
  int status;
};

// Kept as strings at namespace scope because the table's rows hold bare pointers into them.
const std::string kCookie = "kestro-token-8080=" + std::string(kToken);
const std::string kBearer = "Bearer " + std::string(kToken);

TEST(GateTest, JudgesEveryRequestByHostOriginAndToken) {
  // The first character 0 becomes x: the length stays right and a single character differs.
  const std::string wrongCookie = "kestro-token-8080=" + std::string(kToken).replace(0, 1, "x");
  // The right token under the name for port 8081, which must not open the server on 8080.
  const std::string otherPortCookie = "kestro-token-8081=" + std::string(kToken);
  // The wrong value comes first under the same name, so a gate that stopped at the first match
  // would refuse this request.
  const std::string bothCookies = "a=b; " + wrongCookie + "; " + kCookie;
  // Takes 47 of the token's 48 characters, so that a mere prefix is shown to be refused.
  const std::string shortBearer = std::string("Bearer ") + std::string(kToken).substr(0, 47);
  // Rows on origin and host carry a good token, so that the token cannot be the cause of their
  // refusal; the page on a foreign host has none, as pages need none. The origin counts for POST,
  // PUT, PATCH and DELETE, while the GET row with a foreign origin passes.
  const Case cases[] = {
      // Host: this server's address or localhost, with its port.
      {"own host", "GET", "/api/link", "127.0.0.1:8080", {}, kCookie.c_str(), "", {},
       GateVerdictKind::kPass, 200},
      {"localhost", "GET", "/api/link", "localhost:8080", {}, kCookie.c_str(), "", {},
       GateVerdictKind::kPass, 200},
      {"localhost any case", "GET", "/api/link", "LocalHost:8080", {}, kCookie.c_str(), "", {},
       GateVerdictKind::kPass, 200},
      {"no host", "GET", "/api/link", "", {}, kCookie.c_str(), "", {}, GateVerdictKind::kRefuse,
       403},
      {"host without port", "GET", "/api/link", "127.0.0.1", {}, kCookie.c_str(), "", {},
       GateVerdictKind::kRefuse, 403},
      {"other port", "GET", "/api/link", "127.0.0.1:8081", {}, kCookie.c_str(), "", {},
       GateVerdictKind::kRefuse, 403},
      {"rebinding name", "GET", "/api/link", "evil.example:8080", {}, kCookie.c_str(), "", {},
       GateVerdictKind::kRefuse, 403},
      {"www.localhost", "GET", "/api/link", "www.localhost:8080", {}, kCookie.c_str(), "", {},
       GateVerdictKind::kRefuse, 403},
      {"localhost.com", "GET", "/api/link", "localhost.com:8080", {}, kCookie.c_str(), "", {},
       GateVerdictKind::kRefuse, 403},
      {"trailing dot", "GET", "/api/link", "localhost.:8080", {}, kCookie.c_str(), "", {},
       GateVerdictKind::kRefuse, 403},
      {"ipv6 any", "GET", "/api/link", "[::]:8080", {}, kCookie.c_str(), "", {},
       GateVerdictKind::kRefuse, 403},
      {"port then name", "GET", "/api/link", "127.0.0.1:8080.evil.com", {}, kCookie.c_str(), "",
       {}, GateVerdictKind::kRefuse, 403},
      {"user part", "GET", "/api/link", "evil@127.0.0.1:8080", {}, kCookie.c_str(), "", {},
       GateVerdictKind::kRefuse, 403},
      {"page on a foreign host", "GET", "/ui/", "evil.example:8080", {}, "", "", {},
       GateVerdictKind::kRefuse, 403},
      // Origin on what changes state.
      {"own origin", "POST", "/api/link", "127.0.0.1:8080", "http://127.0.0.1:8080",
       kCookie.c_str(), "", {}, GateVerdictKind::kPass, 200},
      {"localhost origin", "DELETE", "/api/link", "127.0.0.1:8080", "http://localhost:8080",
       kCookie.c_str(), "", {}, GateVerdictKind::kPass, 200},
      {"foreign origin", "POST", "/api/link", "127.0.0.1:8080", "http://evil.example",
       kCookie.c_str(), "", {}, GateVerdictKind::kRefuse, 403},
      {"origin suffix trick", "POST", "/api/link", "127.0.0.1:8080",
       "http://127.0.0.1:8080.evil.com", kCookie.c_str(), "", {}, GateVerdictKind::kRefuse, 403},
      {"trusted.example.com.evil.com", "PUT", "/api/link", "127.0.0.1:8080",
       "http://trusted.example.com.evil.com", kCookie.c_str(), "", {}, GateVerdictKind::kRefuse,
       403},
      {"other scheme", "POST", "/api/link", "127.0.0.1:8080", "https://127.0.0.1:8080",
       kCookie.c_str(), "", {}, GateVerdictKind::kRefuse, 403},
      {"null origin", "DELETE", "/api/link", "127.0.0.1:8080", "null", kCookie.c_str(), "", {},
       GateVerdictKind::kRefuse, 403},
      {"origin with a path", "POST", "/api/link", "127.0.0.1:8080", "http://127.0.0.1:8080/x",
       kCookie.c_str(), "", {}, GateVerdictKind::kRefuse, 403},
      {"other port origin", "PATCH", "/api/link", "127.0.0.1:8080", "http://127.0.0.1:9090",
       kCookie.c_str(), "", {}, GateVerdictKind::kRefuse, 403},
      {"foreign origin on GET", "GET", "/api/link", "127.0.0.1:8080", "http://evil.example",
       kCookie.c_str(), "", {}, GateVerdictKind::kPass, 200},
      {"no origin on POST (a script)", "POST", "/api/link", "127.0.0.1:8080", {}, "",
       kBearer.c_str(), {}, GateVerdictKind::kPass, 200},
      // The token.
      {"no token", "GET", "/api/link", "127.0.0.1:8080", {}, "", "", {},
       GateVerdictKind::kRefuse, 401},
      {"unknown api path without token", "GET", "/api/nosuch", "127.0.0.1:8080", {}, "", "", {},
       GateVerdictKind::kRefuse, 401},
      {"bare /api", "GET", "/api", "127.0.0.1:8080", {}, "", "", {}, GateVerdictKind::kRefuse,
       401},
      {"wrong cookie", "GET", "/api/link", "127.0.0.1:8080", {}, wrongCookie.c_str(), "", {},
       GateVerdictKind::kRefuse, 401},
      {"another port's cookie", "GET", "/api/link", "127.0.0.1:8080", {},
       otherPortCookie.c_str(), "", {}, GateVerdictKind::kRefuse, 401},
      {"old cookie beside the right one", "GET", "/api/link", "127.0.0.1:8080", {},
       bothCookies.c_str(), "", {}, GateVerdictKind::kPass, 200},
      {"bearer", "GET", "/api/config", "127.0.0.1:8080", {}, "", kBearer.c_str(), {},
       GateVerdictKind::kPass, 200},
      {"bearer one short", "GET", "/api/config", "127.0.0.1:8080", {}, "", shortBearer.c_str(),
       {}, GateVerdictKind::kRefuse, 401},
      {"token in the api's query is not enough", "GET", "/api/link", "127.0.0.1:8080", {}, "", "",
       kToken, GateVerdictKind::kRefuse, 401},
      // The page: the token exchanged once, files free.
      {"login", "GET", "/", "127.0.0.1:8080", {}, "", "", kToken, GateVerdictKind::kLogin, 303},
      {"wrong login", "GET", "/", "127.0.0.1:8080", {}, "", "", "nope", GateVerdictKind::kRefuse,
       401},
      {"page file", "GET", "/ui/index.html", "127.0.0.1:8080", {}, "", "", {},
       GateVerdictKind::kPass, 200},
      {"api-like page path", "GET", "/apixyz", "127.0.0.1:8080", {}, "", "", {},
       GateVerdictKind::kPass, 200},
  };
  for (const Case& c : cases) {
    GateRequest request;
    request.method = c.method;
    request.path = c.path;
    request.host = c.host;
    // Set only when the row gives one; otherwise the field keeps the value GateRequest starts
    // with.
    if (c.origin) request.origin = *c.origin;
    request.cookie = c.cookie;
    request.authorization = c.authorization;
    if (c.queryToken) request.queryToken = *c.queryToken;
    const GateVerdict verdict = JudgeRequest(request, Loopback());
    // Both are compared because kRefuse covers 401 and 403 alike: the kind alone would not show
    // whether the token or the host and origin were at fault.
    EXPECT_EQ(verdict.kind, c.kind) << c.name;
    EXPECT_EQ(verdict.status, c.status) << c.name;
  }
}

TEST(GateTest, WildcardListenTakesAddressesButNoNames) {
  GateSettings any{"0.0.0.0", 8080, kToken};
  const std::string bearer = kBearer;
  // Method, path and token stay fixed, so the host alone decides the verdict.
  const auto judge = [&](const char* host) {
    GateRequest request;
    request.method = "GET";
    request.path = "/api/link";
    request.host = host;
    request.authorization = bearer;
    return JudgeRequest(request, any).kind;
  };
  EXPECT_EQ(judge("192.168.2.10:8080"), GateVerdictKind::kPass);
  EXPECT_EQ(judge("localhost:8080"), GateVerdictKind::kPass);
  // A name is refused even if it would lead to this machine: whoever controls a name can point it
  // at any address, which a numeric host does not allow.
  EXPECT_EQ(judge("sign-laptop.local:8080"), GateVerdictKind::kRefuse);
  // 300 is above 255, so this is no IPv4 address although it looks like one.
  EXPECT_EQ(judge("192.168.2.300:8080"), GateVerdictKind::kRefuse);
  EXPECT_EQ(judge("1.2.3:8080"), GateVerdictKind::kRefuse);
}

TEST(GateTest, CookieIsHttpOnlyStrictAndNamedForThePort) {
  const std::string cookie = TokenCookie(Loopback());
  // A search limited to position 0 tests how the text starts. The semicolon after the token proves
  // that nothing is added to the value.
  EXPECT_EQ(cookie.rfind("kestro-token-8080=" + std::string(kToken) + ";", 0), 0u) << cookie;
  // With HttpOnly the browser keeps the cookie from the page's scripts.
  EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
  // With Strict the browser leaves the cookie out of requests that come from other sites.
  EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos);
}

}  // namespace
}  // namespace kestro::serve
