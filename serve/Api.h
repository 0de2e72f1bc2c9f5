#pragma once
// A request as the routes see it and the answer they give, apart from HTTP, so that the routes
// are tested without a socket (the HTTP side, HttpServer.h, only copies in and out).

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "serve/EventFeed.h"

namespace kestro::serve {

struct ApiRequest {
  std::string method;                        // "POST"
  std::string path;                          // "/api/operations/3/events"
  std::map<std::string, std::string> query;  // the first value of each key
  std::vector<std::string> params;           // the path's {parts}, in order
  std::string body;
  std::string lastEventId;  // the Last-Event-ID header, "" without one
};

struct ApiResponse {
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  // An event stream instead of a body: the feed whose events follow (an operation, the fleet).
  std::shared_ptr<const EventFeed> events;
};

// 200 (or status) with the object as the body.
ApiResponse JsonAnswer(const nlohmann::ordered_json& json, int status = 200);

// {"error": {"text": text}} with status.
ApiResponse ErrorAnswer(int status, const std::string& text);

}  // namespace kestro::serve
