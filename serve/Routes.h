#pragma once
// Every route of the API in one table: its method, its path ({id} stands for one path part), the
// handler, whether it changes state, its body limit and one line of what it does. The HTTP side
// sends every /api/ request here after the gate (Gate.h); docs/api.md is checked against the
// table.

#include <cstddef>
#include <span>

#include "serve/Api.h"
#include "serve/ServeState.h"

namespace kestro::serve {

// The most any request body may hold: more is 413, read no further.
inline constexpr std::size_t kMaxBodyBytes = 1024 * 1024;

using RouteHandler = ApiResponse (*)(ServeState& state, const ApiRequest& request);

struct Route {
  const char* method;  // "GET", "POST", "DELETE"
  const char* path;    // "/api/operations/{id}/events"
  RouteHandler handler;
  bool changesState;
  std::size_t bodyLimit;
  const char* doc;
};

std::span<const Route> ApiRoutes();

// The route of method and path, with the path's {parts} in params; nothing when none matches.
const Route* FindRoute(std::string_view method, std::string_view path,
                       std::vector<std::string>& params);

// Runs the matching route: 404 for a path no route has, 405 for a path with another method,
// 413 for a body over the route's limit.
ApiResponse Dispatch(ServeState& state, ApiRequest request);

}  // namespace kestro::serve
