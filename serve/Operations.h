#pragma once
// Long operations (a download) as a registry: each has an id, a state (queued, running,
// succeeded, failed, cancelled), its latest progress, and its events with rising sequence
// numbers, so that an event stream that drops can come back with Last-Event-ID and miss nothing
// still kept. Cancel is a request the running procedure polls between its steps (a download
// between stretches); asking twice, or after the end, changes nothing. Each operation runs on a
// thread of its own; a thread that ended is joined at the next start, and the rest when the
// registry goes, so a server that runs for months holds only the threads still running.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "serve/EventFeed.h"

namespace kestro::serve {

enum class OperationState { kQueued, kRunning, kSucceeded, kFailed, kCancelled };

// "queued", "running", "succeeded", "failed", "cancelled".
const char* OperationStateKey(OperationState state);

class Operation : public EventFeed {
 public:
  Operation(std::string id, std::string kind) : id_(std::move(id)), kind_(std::move(kind)) {}

  const std::string& Id() const { return id_; }
  const std::string& Kind() const { return kind_; }

  // For the procedure: its progress as an event (and as the latest progress), its end.
  void Emit(const std::string& type, nlohmann::ordered_json data);
  void SetProgress(nlohmann::ordered_json progress);
  void Finish(OperationState state, nlohmann::ordered_json result);
  void MarkRunning();
  bool CancelRequested() const { return cancel_.load(); }

  // True when the cancel was taken (the operation had not ended).
  bool RequestCancel();

  // {"operation": ID, "kind": "download", "state": ..., "progress": {...} | null, "result":
  //  {...} | null}
  nlohmann::ordered_json Json() const;
  OperationState State() const;

  // A poll's turn: an operation's state is answered at most once every kPollInterval, to every
  // poll waiting then. A hundred clients polling as fast as they can then cost the machine a few
  // answers a tick instead of all its processor (the event stream is the way to hear of each
  // change at once). Returns within kPollInterval.
  void AwaitPollTurn() const;
  static constexpr std::chrono::milliseconds kPollInterval{250};

  // The event feed (serve/EventFeed.h).
  std::vector<OperationEvent> EventsAfter(std::uint64_t lastId, std::chrono::milliseconds wait,
                                          bool& ended) const override;
  // The same, paced: events that come before notBefore wait for it, but the end comes at once.
  std::vector<OperationEvent> EventsPaced(
      std::uint64_t lastId, std::chrono::milliseconds wait, bool& ended,
      std::chrono::steady_clock::time_point notBefore) const override;

  // The most events kept for replay; older progress is dropped first.
  static constexpr std::size_t kKeptEvents = 4096;

 private:
  const std::string id_;
  const std::string kind_;
  std::atomic<bool> cancel_{false};
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;   // an event, or the end
  mutable std::condition_variable finished_;  // the end only
  OperationState state_ = OperationState::kQueued;
  // The state, latest progress and result as a poll reads them, published whole at each change:
  // a poll takes no lock the procedure takes, so a poll held up by the scheduler with that lock
  // in hand never holds it up.
  struct View {
    OperationState state = OperationState::kQueued;
    std::shared_ptr<const nlohmann::ordered_json> progress;  // none before the first
    std::shared_ptr<const nlohmann::ordered_json> result;    // none before the end
  };
  // Under mutex_: next, with state_, becomes the view.
  void PublishLocked(View next);
  std::atomic<std::shared_ptr<const View>> view_{std::make_shared<const View>()};
  // When the last polls were answered (steady clock), for AwaitPollTurn.
  mutable std::atomic<std::chrono::steady_clock::rep> lastPoll_{0};
  std::deque<OperationEvent> events_;
  std::uint64_t nextEvent_ = 1;
};

class Operations {
 public:
  Operations() = default;
  ~Operations();
  Operations(const Operations&) = delete;
  Operations& operator=(const Operations&) = delete;

  // Starts body on a thread of its own, with a fresh operation of kind; its id is "1", "2", ...
  std::shared_ptr<Operation> Start(const std::string& kind, std::function<void(Operation&)> body);

  std::shared_ptr<Operation> Find(const std::string& id) const;

  // Asks every operation to stop, then waits for their threads.
  void CancelAllAndJoin();

  // The threads held: those running and those ended but not joined yet.
  std::size_t ThreadsHeld() const;

  // The most ended operations kept for GET; the oldest go first.
  static constexpr std::size_t kKeptEnded = 64;

 private:
  mutable std::mutex mutex_;
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;  // set as the thread's last step
  };
  void JoinEnded();

  std::map<std::uint64_t, std::shared_ptr<Operation>> operations_;
  std::vector<Worker> workers_;
  std::uint64_t nextId_ = 1;
};

}  // namespace kestro::serve
