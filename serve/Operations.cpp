/*
 * Runs long procedures on threads of their own and lets polls and event streams watch them.
 * Operations::Start registers an operation and launches its thread, which marks it running and
 * calls body; only Finish sets an end state, so body must call it. Reports go under mutex_ into
 * two places: events_, which EventsPaced hands to waiting streams, and view_, a snapshot Json
 * reads without that lock. Cancel goes the other way, as a flag body polls. Where both mutexes are
 * needed, the registry's is taken before the operation's.
 */
#include "serve/Operations.h"

namespace kestro::serve {

const char* OperationStateKey(OperationState state) {
  switch (state) {
    case OperationState::kQueued:
      return "queued";
    case OperationState::kRunning:
      return "running";
    case OperationState::kSucceeded:
      return "succeeded";
    case OperationState::kFailed:
      return "failed";
    case OperationState::kCancelled:
      return "cancelled";
  }
  return "";
}

namespace {

// Tested by exclusion: a state added to the enum counts as ended unless it is named here.
bool Ended(OperationState state) {
  return state != OperationState::kQueued && state != OperationState::kRunning;
}

}  // namespace

void Operation::Emit(const std::string& type, nlohmann::ordered_json data) {
  {
    const std::lock_guard lock(mutex_);
    // A replaced progress still uses up its id, so ids rise with gaps: file 1, progress 2,
    // progress 3 leaves 1 and 3, and a stream that saw 2 is still handed 3.
    OperationEvent event{nextEvent_++, type, std::move(data)};
    if (type == "progress" && !events_.empty() && events_.back().type == "progress") {
      // A stretch's progress right after another's takes its place: no stream is handed both,
      // and a download keeps one instead of thousands.
      events_.back() = std::move(event);
    } else {
      if (events_.size() >= kKeptEvents) {
        // Progress is superseded by the next; what else happened stays.
        bool dropped = false;
        for (auto it = events_.begin(); it != events_.end() && !dropped; ++it) {
          if (it->type == "progress") {
            events_.erase(it);
            dropped = true;
          }
        }
        // With no progress left to drop, the oldest event goes, so the deque never outgrows
        // kKeptEvents.
        if (!dropped) events_.pop_front();
      }
      events_.push_back(std::move(event));
    }
  }
  changed_.notify_all();
}

void Operation::SetProgress(nlohmann::ordered_json progress) {
  // Made before the lock, which the event streams wait on.
  auto latest = std::make_shared<const nlohmann::ordered_json>(progress);
  {
    const std::lock_guard lock(mutex_);
    // A changed copy replaces the view, so a poll still reading the old one is undisturbed. Load
    // and publish share one lock, or two writers could lose a change.
    View next = *view_.load();
    next.progress = std::move(latest);
    PublishLocked(std::move(next));
  }
  Emit("progress", std::move(progress));
}

void Operation::MarkRunning() {
  {
    const std::lock_guard lock(mutex_);
    if (state_ == OperationState::kQueued) state_ = OperationState::kRunning;
    PublishLocked(*view_.load());
  }
  changed_.notify_all();
}

// The order matters: result, then the end event, then the state. A stream stops once the state has
// ended, so the end event must be in events_ by then, and a poll that sees an ended state finds
// the result already there.
void Operation::Finish(OperationState state, nlohmann::ordered_json result) {
  nlohmann::ordered_json end = {{"state", OperationStateKey(state)}, {"result", result}};
  auto kept = std::make_shared<const nlohmann::ordered_json>(std::move(result));
  {
    const std::lock_guard lock(mutex_);
    View next = *view_.load();
    next.result = std::move(kept);
    PublishLocked(std::move(next));
  }
  Emit("end", std::move(end));
  {
    const std::lock_guard lock(mutex_);
    state_ = state;
    PublishLocked(*view_.load());
    // Once it ended, a stretch's progress tells a late reader nothing the last one does not: an
    // ended operation keeps that one, its files, messages and end (a 1 MiB download had 2048).
    std::uint64_t lastProgress = 0;
    // Progress 1, file 2, progress 3, end 4 leaves 2, 3 and 4. Ids start at 1, so 0 means no
    // progress was found.
    for (const OperationEvent& event : events_) {
      if (event.type == "progress") lastProgress = event.id;
    }
    std::erase_if(events_, [lastProgress](const OperationEvent& event) {
      return event.type == "progress" && event.id != lastProgress;
    });
  }
  changed_.notify_all();
  finished_.notify_all();
}

// Only sets the flag; the state Finish is given decides how the operation ends. The lock keeps the
// end from falling between the test and the flag.
bool Operation::RequestCancel() {
  const std::lock_guard lock(mutex_);
  if (Ended(state_)) return false;
  cancel_ = true;
  return true;
}

OperationState Operation::State() const {
  const std::lock_guard lock(mutex_);
  return state_;
}

// Overwrites whatever state the copied view carried, so callers set state_ first and may pass the
// old view as it is.
void Operation::PublishLocked(View next) {
  next.state = state_;
  view_.store(std::make_shared<const View>(std::move(next)));
}

// With the last poll at 1000 ms, polls at 1100 and 1200 both sleep until 1250. They record 1250,
// not their later wake-up, so the next turn is 1500 however long they overslept.
void Operation::AwaitPollTurn() const {
  using Clock = std::chrono::steady_clock;
  auto now = Clock::now();
  const Clock::time_point turn{Clock::duration(lastPoll_.load()) + kPollInterval};
  if (now < turn) {
    std::this_thread::sleep_until(turn);
    now = turn;
  }
  // Moves lastPoll_ forward only: a failed exchange reloads last, and the loop ends once another
  // poll has stored the same or a later time.
  auto last = lastPoll_.load();
  while (last < now.time_since_epoch().count() &&
         !lastPoll_.compare_exchange_weak(last, now.time_since_epoch().count())) {
  }
}

nlohmann::ordered_json Operation::Json() const {
  const std::shared_ptr<const View> view = view_.load();
  nlohmann::ordered_json json;
  json["operation"] = id_;
  json["kind"] = kind_;
  json["state"] = OperationStateKey(view->state);
  json["cancelRequested"] = cancel_.load();
  json["progress"] = view->progress && !view->progress->is_null() ? *view->progress
                                                                  : nlohmann::ordered_json(nullptr);
  json["result"] =
      view->result && !view->result->is_null() ? *view->result : nlohmann::ordered_json(nullptr);
  return json;
}

std::vector<OperationEvent> Operation::EventsAfter(std::uint64_t lastId,
                                                   std::chrono::milliseconds wait,
                                                   bool& ended) const {
  return EventsPaced(lastId, wait, ended, {});
}

// Returns when the operation ends, when fresh events exist and notBefore has passed, or
// empty-handed at the deadline. With wait 100 ms and notBefore at 50, an event at 20 is returned
// at 50. A notBefore beyond the deadline still holds fresh events back.
std::vector<OperationEvent> Operation::EventsPaced(
    std::uint64_t lastId, std::chrono::milliseconds wait, bool& ended,
    std::chrono::steady_clock::time_point notBefore) const {
  std::unique_lock lock(mutex_);
  const auto fresh = [&] { return !events_.empty() && events_.back().id > lastId; };
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (!Ended(state_)) {
    const auto now = std::chrono::steady_clock::now();
    if (fresh()) {
      if (now >= notBefore) break;
      // Only the end cuts this short: a wake-up per stretch would cost the download the time
      // the pace saves it.
      finished_.wait_until(lock, notBefore);
    } else if (now >= deadline) {
      break;
    } else {
      changed_.wait_until(lock, deadline);
    }
  }
  // Copied under the lock the download's progress waits on: of the progress since lastId only
  // the latest, which says all the earlier ones did.
  std::uint64_t lastProgress = 0;
  // After lastId 5, progress 6, file 7 and progress 8 give 7 and 8.
  for (auto it = events_.rbegin(); it != events_.rend() && it->id > lastId; ++it) {
    if (it->type == "progress") {
      lastProgress = it->id;
      break;
    }
  }
  std::vector<OperationEvent> out;
  for (const OperationEvent& event : events_) {
    if (event.id > lastId && (event.type != "progress" || event.id == lastProgress)) {
      out.push_back(event);
    }
  }
  // Read under the same lock as the copy, so when ended is true, out already holds the end event
  // if it is newer than lastId.
  ended = Ended(state_);
  return out;
}

Operations::~Operations() {
  CancelAllAndJoin();
}

// body must let no exception out: one leaving a thread's function ends the process.
std::shared_ptr<Operation> Operations::Start(const std::string& kind,
                                             std::function<void(Operation&)> body) {
  const std::lock_guard lock(mutex_);
  const std::uint64_t number = nextId_++;
  auto operation = std::make_shared<Operation>(std::to_string(number), kind);
  operations_[number] = operation;
  // Ended operations beyond the kept number go, oldest first.
  std::size_t ended = 0;
  for (auto it = operations_.rbegin(); it != operations_.rend(); ++it) {
    if (Ended(it->second->State())) ++ended;
  }
  // The map is ordered by number, so the lowest go first and unfinished ones are passed over: 66
  // ended lose two. Whoever still holds a removed operation's pointer can go on using it.
  for (auto it = operations_.begin(); it != operations_.end() && ended > kKeptEnded;) {
    if (Ended(it->second->State())) {
      it = operations_.erase(it);
      --ended;
    } else {
      ++it;
    }
  }
  JoinEnded();
  auto done = std::make_shared<std::atomic<bool>>(false);
  workers_.push_back({std::thread([operation, done, body = std::move(body)]() mutable {
                        operation->MarkRunning();
                        body(*operation);
                        // What the body held (a claim, a folder) goes before the thread counts
                        // as done, so joining it never waits.
                        body = nullptr;
                        done->store(true);
                      }),
                      done});
  return operation;
}

// Ids are compared as text, so "01" does not find operation 1.
std::shared_ptr<Operation> Operations::Find(const std::string& id) const {
  const std::lock_guard lock(mutex_);
  for (const auto& [number, operation] : operations_) {
    if (operation->Id() == id) return operation;
  }
  return nullptr;
}

// The caller holds mutex_. Joining under it is short, as done is the thread's last step.
void Operations::JoinEnded() {
  for (auto it = workers_.begin(); it != workers_.end();) {
    if (it->done->load()) {
      it->thread.join();
      it = workers_.erase(it);
    } else {
      ++it;
    }
  }
}

std::size_t Operations::ThreadsHeld() const {
  const std::lock_guard lock(mutex_);
  return workers_.size();
}

// All are asked to stop before the first join, so they wind down side by side. The workers are
// swapped out so that the joins run without mutex_ and Find stays usable meanwhile. A second call
// finds no workers left to join.
void Operations::CancelAllAndJoin() {
  std::vector<Worker> workers;
  {
    const std::lock_guard lock(mutex_);
    for (const auto& [number, operation] : operations_) operation->RequestCancel();
    workers.swap(workers_);
  }
  for (Worker& worker : workers) {
    if (worker.thread.joinable()) worker.thread.join();
  }
}

}  // namespace kestro::serve
