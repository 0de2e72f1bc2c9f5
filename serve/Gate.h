#pragma once
// The security gate: what every request must pass before it is routed or its body is read. A
// pure function of a view of the request and the server's settings, so that it is tested as a
// table. In order:
//   1. Host names the listening address, or localhost or 127.0.0.1, with the port: else 403.
//      A page on another name that resolves here (DNS rebinding) never gets further. On a
//      wildcard address (0.0.0.0) any IPv4 address with the port is taken, never a name.
//   2. A POST, PUT, PATCH or DELETE whose Origin is present and not this server's: 403.
//   3. /api and everything under it: the token as the cookie (kestro-token-PORT) or as
//      "Authorization: Bearer TOKEN", else 401; unknown /api paths too, so that routes
//      cannot be probed without it.
//   4. Any other path with ?token=: the right token is exchanged for the cookie (Login: the
//      answer sets it and sends the browser to the same path without the token); a wrong one
//      is 401. Without ?token= the page's own files pass: they hold no secret.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestro::serve {

struct GateRequest {
  std::string_view method;  // "GET"
  std::string_view path;    // "/api/link", without the query
  std::string_view host;    // the Host header, "127.0.0.1:8080"
  std::optional<std::string_view> origin;
  std::string_view cookie;                     // the Cookie header, "" without one
  std::string_view authorization;              // the Authorization header, "" without one
  std::optional<std::string_view> queryToken;  // ?token=
};

struct GateSettings {
  std::string listenHost;  // "127.0.0.1", "0.0.0.0"
  std::uint16_t port = 0;
  std::string token;
};

enum class GateVerdictKind { kPass, kRefuse, kLogin };

struct GateVerdict {
  GateVerdictKind kind = GateVerdictKind::kPass;
  int status = 200;  // kRefuse: 401 or 403; kLogin: 303
  std::string text;  // kRefuse: why, for the error's text
};

GateVerdict JudgeRequest(const GateRequest& request, const GateSettings& settings);

// "kestro-token-8080": one cookie per port, so that two servers on one machine keep theirs.
std::string TokenCookieName(std::uint16_t port);

// The Set-Cookie value that Login answers with: HttpOnly, SameSite=Strict, Path=/.
std::string TokenCookie(const GateSettings& settings);

// True for /api and paths under it.
bool IsApiPath(std::string_view path);

}  // namespace kestro::serve
