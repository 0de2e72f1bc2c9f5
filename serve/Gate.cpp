/*
 * Judges a request from its method, path, Host, Origin, cookie, Authorization header and token
 * parameter, keeping no state of its own. JudgeRequest makes its checks in a fixed order, and the
 * first that decides returns the verdict. One own-address test serves both Host and Origin, and
 * each token comparison goes through SameToken. The login cookie and the later check take their
 * name from TokenCookieName, so they agree per port.
 */
#include "serve/Gate.h"

#include <cctype>

#include "serve/Token.h"

namespace kestro::serve {
namespace {

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Splits at the dots and wants four parts of one to three digits, each at most 255. The loop runs
// while at <= size so that an empty last part is seen: "1.2.3." fails on it. Three digits at most
// also keep value from overflowing.
bool IsDottedQuad(std::string_view text) {
  int parts = 0;
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t end = text.find('.', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view part = text.substr(at, end - at);
    if (part.empty() || part.size() > 3) return false;
    int value = 0;
    for (const char c : part) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    if (value > 255) return false;
    ++parts;
    at = end + 1;
  }
  return parts == 4;
}

bool IsWildcard(std::string_view host) {
  return host == "0.0.0.0" || host.empty();
}

// "name:port" with the name one this server answers to and the port its own.
bool IsOwnHostAndPort(std::string_view hostAndPort, const GateSettings& settings) {
  // The port must be written out: "localhost" alone is refused, whatever port the server has.
  const std::size_t colon = hostAndPort.rfind(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view name = hostAndPort.substr(0, colon);
  if (hostAndPort.substr(colon + 1) != std::to_string(settings.port)) return false;
  if (SameText(name, "localhost") || name == "127.0.0.1") return true;
  if (IsWildcard(settings.listenHost)) return IsDottedQuad(name);
  return SameText(name, settings.listenHost);
}

// Any method but these three counts as a change, so an unknown one gets the Origin check too.
bool ChangesState(std::string_view method) {
  return method != "GET" && method != "HEAD" && method != "OPTIONS";
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Every cookie of the name counts: a browser may send an old one beside the new.
bool CookieHolds(std::string_view header, std::string_view name, std::string_view token) {
  bool found = false;
  while (!header.empty()) {
    const std::size_t semicolon = header.find(';');
    const std::string_view pair = Trim(header.substr(0, semicolon));
    header =
        semicolon == std::string_view::npos ? std::string_view() : header.substr(semicolon + 1);
    const std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos || Trim(pair.substr(0, equals)) != name) continue;
    // SameToken stands before the ||, so it runs for each cookie of the name even after one has
    // matched.
    found = SameToken(Trim(pair.substr(equals + 1)), token) || found;
  }
  return found;
}

bool BearerHolds(std::string_view header, std::string_view token) {
  constexpr std::string_view kBearer = "Bearer ";
  if (header.size() < kBearer.size() || !SameText(header.substr(0, kBearer.size()), kBearer)) {
    return false;
  }
  return SameToken(Trim(header.substr(kBearer.size())), token);
}

GateVerdict Refuse(int status, std::string text) {
  return {GateVerdictKind::kRefuse, status, std::move(text)};
}

}  // namespace

bool IsApiPath(std::string_view path) {
  // substr stops at the end of a shorter path, and the slash in the comparison keeps "/apix" out.
  return path == "/api" || path.substr(0, 5) == "/api/";
}

std::string TokenCookieName(std::uint16_t port) {
  return "kestro-token-" + std::to_string(port);
}

std::string TokenCookie(const GateSettings& settings) {
  return TokenCookieName(settings.port) + "=" + settings.token +
         "; HttpOnly; SameSite=Strict; Path=/";
}

GateVerdict JudgeRequest(const GateRequest& request, const GateSettings& settings) {
  if (!IsOwnHostAndPort(request.host, settings)) {
    return Refuse(403, "this server answers only to its own address (Host)");
  }
  if (ChangesState(request.method) && request.origin) {
    constexpr std::string_view kScheme = "http://";
    const std::string_view origin = *request.origin;
    const bool own = origin.size() > kScheme.size() && SameText(origin.substr(0, 7), kScheme) &&
                     IsOwnHostAndPort(origin.substr(kScheme.size()), settings);
    if (!own) return Refuse(403, "a request from another site's page (Origin) is refused");
  }
  if (IsApiPath(request.path)) {
    if (CookieHolds(request.cookie, TokenCookieName(settings.port), settings.token) ||
        BearerHolds(request.authorization, settings.token)) {
      return {};
    }
    return Refuse(401,
                  "no token: open the address kestro serve printed, or send "
                  "Authorization: Bearer TOKEN");
  }
  // Reached only outside /api: a token in the query never opens an API path.
  if (request.queryToken) {
    if (SameToken(*request.queryToken, settings.token)) {
      return {GateVerdictKind::kLogin, 303, {}};
    }
    return Refuse(401,
                  "the token in this address is not this server's: open the address "
                  "kestro serve printed");
  }
  return {};
}

}  // namespace kestro::serve
