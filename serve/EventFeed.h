#pragma once
// What an event stream (Server-Sent Events) follows: an operation's progress, the fleet's runs.
// Events carry rising ids, so that a stream that drops comes back with Last-Event-ID.

#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace kestro::serve {

struct OperationEvent {
  std::uint64_t id = 0;  // rising from 1 within the feed
  std::string type;      // "progress", "file", "message", "end"; "snapshot", "sign", "run"
  nlohmann::ordered_json data;
};

class EventFeed {
 public:
  virtual ~EventFeed() = default;
  // The events after lastId, waiting up to wait for one when there is none yet; of the progress
  // among them only the latest, which says all the earlier ones did. ended is set once nothing
  // more will come and every event was handed out.
  virtual std::vector<OperationEvent> EventsAfter(std::uint64_t lastId,
                                                  std::chrono::milliseconds wait,
                                                  bool& ended) const = 0;
  // As EventsAfter, but events that come before notBefore wait for it, so that a stream takes
  // a batch at a time (a download reports every stretch); the end comes at once. A feed that
  // has no pace of its own hands its events out as they come.
  virtual std::vector<OperationEvent> EventsPaced(
      std::uint64_t lastId, std::chrono::milliseconds wait, bool& ended,
      std::chrono::steady_clock::time_point notBefore) const {
    (void)notBefore;
    return EventsAfter(lastId, wait, ended);
  }
};

}  // namespace kestro::serve
