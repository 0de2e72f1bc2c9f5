/*
 * Keeps a row of state for each inventory sign and carries out actions over chosen signs on
 * background threads. Start checks an order, marks its rows busy and launches a thread; there
 * RunBody drives the pool, and RunObserver turns the pool's reports into row changes and result
 * lines. Changes are announced through EmitLocked into a bounded queue, from which EventsAfter
 * feeds the streams. One mutex guards rows, runs and events, and the functions ending in Locked
 * expect it held. Load has to come first, since signs_ and rows_ share their indices.
 */
#include "serve/FleetBoard.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "fleet/FleetResults.h"
#include "sign/ClockCommands.h"

namespace kestro::serve {
namespace {

using Json = nlohmann::ordered_json;

// This computer's time as the rows show it: "2026-12-17T10:00:00".
std::string NowText() {
  const auto now = ClockFromText("now");
  return now ? ClockTimeText(*now) : std::string();
}

// The code of the first "Error 0X.." in a sign's error: "0X42"; "" when it names none (a link
// that did not open, a time-out).
std::string ErrorCodeIn(const std::string& error) {
  const std::string mark = "Error 0X";
  const auto at = error.find(mark);
  if (at == std::string::npos) return {};
  std::size_t end = at + mark.size();
  while (end < error.size() && std::isxdigit(static_cast<unsigned char>(error[end]))) ++end;
  // The mark with no hex digit behind it gives no code, and later marks are not looked at.
  if (end == at + mark.size()) return {};
  // Skips the six characters of "Error " and keeps "0X". For "Error 0X42: busy" at is 0 and end is
  // 10, so four characters from 6 are taken: "0X42".
  return error.substr(at + 6, end - at - 6);
}

// Each action's key in a request and its name in a row, as kestro fleet names its commands.
struct ActionNames {
  FleetAction action;
  const char* key;
  const char* name;
};
constexpr ActionNames kActions[] = {
    {FleetAction::kRead, "read", "read"},
    {FleetAction::kDownload, "download", "download"},
    {FleetAction::kClockSet, "clock", "clock set"},
    {FleetAction::kConfigDiff, "diff", "config diff"},
    {FleetAction::kConfigApply, "apply", "config apply"},
};

const ActionNames& NamesOf(FleetAction action) {
  for (const ActionNames& names : kActions) {
    if (names.action == action) return names;
  }
  return kActions[0];  // every action is in the table
}

const char* ActionName(FleetAction action) {
  return NamesOf(action).name;
}

}  // namespace

const char* FleetActionKey(FleetAction action) {
  return NamesOf(action).key;
}

std::optional<FleetAction> FleetActionOf(std::string_view key) {
  for (const ActionNames& names : kActions) {
    if (key == names.key) return names.action;
  }
  return std::nullopt;
}

// A row outlives the runs over it: Start resets the fields of the last run, while the download,
// clock and match fields stay until a later run has something new to say. The Json fields start as
// null, so RowJsonLocked can put them out untested.
struct FleetBoard::Row {
  bool busy = false;   // queued or running in a run
  std::string state;   // "queued", "running", or how the last run ended ("ok", "failed", ...)
  std::string run;     // the last run that asked for it
  std::string action;  // that run's
  std::string step;    // while running: "connecting", "file 2 of 5"
  double seconds = 0;
  std::string done;  // what the last run did: "2 files, 2048 bytes"
  std::string error;
  std::string errorCode;
  std::string endedAt;
  Json lastDownload;     // {"time", "files", "bytes", "folder", "complete"} or null
  Json clockDifference;  // seconds, or null
  std::string clockCheckedAt;
  Json matches;  // true, false, or null before a diff
  Json differences;
  std::string matchesFile;
};

// The pool counts signs from 0 within the run, and signs, reports and indices share that count;
// indices leads from it to the board's row. A run over the second and fourth inventory signs has
// indices {1, 3}, so the pool's sign 1 is row 3.
struct FleetBoard::Run {
  std::string id;
  FleetAction action = FleetAction::kRead;
  std::string folder;
  FleetCommandArgs args;
  SignPoolOptions pool;
  std::vector<std::size_t> indices;  // rows of the selected signs, in inventory order
  std::vector<InventorySign> signs;
  std::vector<FleetSignReport> reports;
  std::vector<std::string> lines;
  std::string settingsName;
  // Atomic because the pool's interrupted callback reads it without the board's mutex.
  std::atomic<bool> cancel{false};
  bool ended = false;
  std::size_t ok = 0;
  std::size_t failed = 0;
  std::string startedAt;
  std::string endedAt;
  std::thread thread;
};

// The pool's reports on the run's thread, turned into rows and events.
class FleetBoard::RunObserver : public SignPoolObserver {
 public:
  RunObserver(FleetBoard& board, Run& run) : board_(board), run_(run) {}

  void OnSignStarted(std::size_t index) override {
    const std::lock_guard lock(board_.mutex_);
    Row& row = board_.rows_[run_.indices[index]];
    row.state = "running";
    row.step = "connecting";
    board_.EmitLocked("sign", board_.RowJsonLocked(run_.indices[index]));
  }

  void OnTick(const std::vector<RunningSign>& running) override {
    const std::lock_guard lock(board_.mutex_);
    for (const RunningSign& sign : running) {
      Row& row = board_.rows_[run_.indices[sign.index]];
      row.seconds = sign.seconds;
      const std::string step = sign.step.empty() ? "connecting" : sign.step;
      // The seconds change with the ticks but send no event of their own; only a new step does. An
      // event for every tick would soon push older ones out of the bounded queue and leave slow
      // streams behind.
      if (step == row.step) continue;
      row.step = step;
      board_.EmitLocked("sign", board_.RowJsonLocked(run_.indices[sign.index]));
    }
  }

  void OnSignEnded(const SignRun& ended) override {
    const InventorySign& sign = run_.signs[ended.index];
    const FleetSignReport& report = run_.reports[ended.index];
    // Built before the lock is taken, since it needs nothing the mutex guards, so other threads
    // are not held up by the formatting.
    std::string line = SignJsonLine(sign, ended, report);
    const std::lock_guard lock(board_.mutex_);
    run_.lines.push_back(std::move(line));
    (ended.end == SignEnd::kOk ? run_.ok : run_.failed) += 1;
    Row& row = board_.rows_[run_.indices[ended.index]];
    // The sign is free as soon as it ends, not when the whole run does, so another run may take it
    // while this one works on the rest.
    row.busy = false;
    row.state = SignEndName(ended.end);
    row.step.clear();
    row.seconds = ended.seconds;
    row.done = ended.end == SignEnd::kOk ? report.done : std::string();
    row.error = ended.error;
    row.errorCode = ErrorCodeIn(ended.error);
    row.endedAt = NowText();
    // Has to follow the setting of endedAt, which Note copies as the time of the download or clock
    // check, and to precede the event, which carries what Note stored.
    Note(row, sign, ended, report.result);
    board_.EmitLocked("sign", board_.RowJsonLocked(run_.indices[ended.index]));
    board_.EmitLocked("run", board_.RunSummaryLocked(run_));
  }

 private:
  // What the row keeps of this run beyond it: the download, the clock, the match.
  void Note(Row& row, const InventorySign& sign, const SignRun& ended, const Json& result) {
    const bool ok = ended.end == SignEnd::kOk;
    switch (run_.action) {
      case FleetAction::kDownload: {
        const auto copied = result.is_object() ? result.value("filesCopied", 0) : 0;
        // A failed download that still copied 3 files is noted with complete false; a failed one
        // that copied none leaves the earlier note standing.
        if (!ok && copied == 0) break;
        row.lastDownload = {{"time", row.endedAt},
                            {"files", copied},
                            {"bytes", result.value("bytes", 0)},
                            {"folder", run_.folder + "/" + sign.name},
                            {"complete", ok}};
        break;
      }
      case FleetAction::kClockSet:
        // There is no test of ok here: a difference that was measured is kept even when the sign's
        // run failed afterwards.
        if (result.is_object() && result.contains("differenceSeconds") &&
            !result["differenceSeconds"].is_null()) {
          row.clockDifference = result["differenceSeconds"];
          row.clockCheckedAt = row.endedAt;
        }
        break;
      case FleetAction::kConfigDiff:
        // A diff that failed says nothing about the match, so the earlier answer stays.
        if (!ok) break;
        row.matches = result.value("matches", false);
        row.differences = result.contains("differences") ? result["differences"].size() : 0;
        row.matchesFile = run_.settingsName;
        break;
      case FleetAction::kConfigApply:
        // A dry run leaves the earlier match as it was. A successful real apply is recorded as a
        // match with no differences, without a diff being run.
        if (!ok || run_.args.dryRun) break;
        row.matches = true;
        row.differences = 0;
        row.matchesFile = run_.settingsName;
        break;
      case FleetAction::kRead:
        break;
    }
  }

  FleetBoard& board_;
  Run& run_;
};

FleetBoard::FleetBoard() {
  // Event 1 is never sent: a stream's first snapshot then has an id to go on from.
  events_.push_back({nextEvent_++, "snapshot", nullptr});
}

// The run threads use this board, and destroying a std::thread that is still joinable ends the
// program, so they are joined before the members go.
FleetBoard::~FleetBoard() {
  CancelAllAndJoin();
}

// HasInventory and Signs read signs_ without the mutex, which holds only because the signs do not
// change once requests are served.
void FleetBoard::Load(std::vector<InventorySign> signs, std::string inventoryName) {
  const std::lock_guard lock(mutex_);
  signs_ = std::move(signs);
  inventoryName_ = std::move(inventoryName);
  rows_.assign(signs_.size(), Row{});
}

void FleetBoard::ChooseSettings(SettingsFile file, std::string name) {
  const std::lock_guard lock(mutex_);
  settings_ = std::move(file);
  settingsName_ = std::move(name);
  // A whole snapshot, as the chosen file belongs to no row or run. Rows keep the name of the file
  // they were last compared with.
  EmitLocked("snapshot", JsonLocked());
}

std::optional<SettingsFile> FleetBoard::Settings() const {
  const std::lock_guard lock(mutex_);
  return settings_;
}

// All checks and the marking of rows happen under one lock, so two orders cannot both take the
// same sign, and a refused order leaves the board unchanged.
std::optional<std::string> FleetBoard::Start(FleetRunOrder order, const std::string& linkResource,
                                             FleetRefusal& refusal) {
  auto run = std::make_shared<Run>();
  std::vector<std::thread> finished;
  {
    const std::lock_guard lock(mutex_);
    if (closed_) {
      refusal = {503, "the server is stopping"};
      return std::nullopt;
    }
    // Names found in the inventory are erased from the set, so what remains is unknown. With signs
    // A and B, an order for B and X selects B and is refused for X. A name given twice counts
    // once, and an empty order selects every sign.
    std::set<std::string> wanted(order.signs.begin(), order.signs.end());
    for (std::size_t i = 0; i < signs_.size(); ++i) {
      if (!order.signs.empty() && wanted.erase(signs_[i].name) == 0) continue;
      run->indices.push_back(i);
    }
    if (!wanted.empty()) {
      refusal = {400, "signs: no sign '" + *wanted.begin() + "' in the inventory"};
      return std::nullopt;
    }
    // Reached only with an empty inventory: an order that names signs has by now either matched
    // one or been refused.
    if (run->indices.empty()) {
      refusal = {400, "signs: none chosen"};
      return std::nullopt;
    }
    for (const std::size_t index : run->indices) {
      if (rows_[index].busy) {
        refusal = {409, signs_[index].name + " is in run " + rows_[index].run + ", still running"};
        return std::nullopt;
      }
      // The empty test matters: without it, having no link open would match a sign whose own
      // resource is empty.
      if (!linkResource.empty() && SharedResourceOf(signs_[index].link) == linkResource) {
        refusal = {409, signs_[index].name + " is on the server's link (" + linkResource +
                            "): close it first (DELETE /api/link)"};
        return std::nullopt;
      }
    }
    run->id = std::to_string(nextRun_++);
    run->action = order.args.action;
    run->folder = order.folder;
    run->args = std::move(order.args);
    run->pool = std::move(order.pool);
    run->settingsName = settingsName_;
    run->startedAt = NowText();
    for (const std::size_t index : run->indices) {
      run->signs.push_back(signs_[index]);
      // The traces of the previous run are cleared, but not endedAt or what Note keeps, which go
      // on describing earlier runs until this one ends.
      Row& row = rows_[index];
      row.busy = true;
      row.state = "queued";
      row.run = run->id;
      row.action = ActionName(run->action);
      row.step.clear();
      row.seconds = 0;
      row.done.clear();
      row.error.clear();
      row.errorCode.clear();
    }
    // Ended runs beyond the kept number go, oldest first; their threads are done.
    std::size_t ended = 0;
    for (const auto& kept : runs_) ended += kept->ended ? 1 : 0;
    // Room is made for the new run as well: with 50 ended runs kept, the oldest goes and 49 stay.
    // Running ones are stepped over and never dropped, so the deque can be longer than kKeptRuns.
    for (auto it = runs_.begin(); it != runs_.end() && ended >= kKeptRuns;) {
      if ((*it)->ended) {
        // The thread is moved out before the run is erased, since a Run destroyed with a joinable
        // thread would end the program. It is joined after the lock is released.
        if ((*it)->thread.joinable()) finished.push_back(std::move((*it)->thread));
        it = runs_.erase(it);
        --ended;
      } else {
        ++it;
      }
    }
    runs_.push_back(run);
    EmitLocked("run", RunSummaryLocked(*run));
    for (const std::size_t index : run->indices) EmitLocked("sign", RowJsonLocked(index));
    // Started with the lock held, so the "queued" events precede any "running" one, and
    // CancelAllAndJoin cannot see the run before its thread is stored. The captured shared_ptr
    // keeps the run alive for the thread.
    run->thread = std::thread([this, run] { RunBody(run); });
  }
  for (std::thread& thread : finished) thread.join();
  return run->id;
}

void FleetBoard::RunBody(const std::shared_ptr<Run>& run) {
  const SignTask task = MakeFleetTask(run->args, run->signs, run->reports);
  RunObserver observer(*this, *run);
  SignPoolOptions options = run->pool;
  options.interrupted = [run] { return run->cancel.load(); };
  // The mutex must not be held here: the observer takes it for its reports, and clients read the
  // board meanwhile.
  RunSignPool(run->signs, task, options, observer);
  const std::lock_guard lock(mutex_);
  // Set only after the pool has returned, because Start may drop a run and join its thread once it
  // sees this flag.
  run->ended = true;
  run->endedAt = NowText();
  EmitLocked("run", RunSummaryLocked(*run));
}

std::optional<std::string> FleetBoard::RunHolding(const std::string& resource) const {
  if (resource.empty()) return std::nullopt;
  const std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < signs_.size(); ++i) {
    // A sign still queued counts as holding its resource too, since busy is set from Start on.
    // This is the counterpart of Start's check against the server's own link.
    if (rows_[i].busy && SharedResourceOf(signs_[i].link) == resource) return rows_[i].run;
  }
  return std::nullopt;
}

Json FleetBoard::Snapshot() const {
  const std::lock_guard lock(mutex_);
  return JsonLocked();
}

Json FleetBoard::JsonLocked() const {
  Json signs = Json::array();
  for (std::size_t i = 0; i < rows_.size(); ++i) signs.push_back(RowJsonLocked(i));
  Json runs = Json::array();
  for (auto it = runs_.rbegin(); it != runs_.rend(); ++it) runs.push_back(RunSummaryLocked(**it));
  Json settings = nullptr;
  if (settings_) {
    settings = {{"name", settingsName_}, {"saved", settings_->saved}, {"link", settings_->link}};
  }
  return {{"inventory", signs_.empty() ? Json(nullptr) : Json(inventoryName_)},
          {"settingsFile", settings},
          {"signs", signs},
          {"runs", runs}};
}

Json FleetBoard::RowJsonLocked(std::size_t index) const {
  const Row& row = rows_[index];
  const auto textOrNull = [](const std::string& text) {
    return text.empty() ? Json(nullptr) : Json(text);
  };
  return {{"name", signs_[index].name},
          {"link", signs_[index].linkText},
          {"state", row.state.empty() ? "idle" : row.state},
          {"busy", row.busy},
          {"run", textOrNull(row.run)},
          {"action", textOrNull(row.action)},
          {"step", textOrNull(row.step)},
          {"seconds", row.seconds},
          {"done", textOrNull(row.done)},
          {"error", textOrNull(row.error)},
          {"errorCode", textOrNull(row.errorCode)},
          {"endedAt", textOrNull(row.endedAt)},
          {"lastDownload", row.lastDownload},
          {"clockDifferenceSeconds", row.clockDifference},
          {"clockCheckedAt", textOrNull(row.clockCheckedAt)},
          {"matchesSettingsFile", row.matches},
          {"differences", row.differences},
          {"settingsFile", textOrNull(row.matchesFile)}};
}

Json FleetBoard::RunSummaryLocked(const Run& run) const {
  Json names = Json::array();
  for (const InventorySign& sign : run.signs) names.push_back(sign.name);
  // A cancelled run reads "running" until its pool has stopped; in between, only cancelRequested
  // shows that it was asked to.
  const char* state = !run.ended ? "running" : run.cancel ? "cancelled" : "ended";
  // The "ended" entry is the number of signs that have ended, one line each, not a flag. The
  // settings file is named only for diff and apply, although Start records the name for every run.
  return {{"run", run.id},
          {"action", FleetActionKey(run.action)},
          {"folder", run.folder.empty() ? Json(nullptr) : Json(run.folder)},
          {"dryRun", run.action == FleetAction::kConfigApply && run.args.dryRun},
          {"settingsFile", run.settingsName.empty() || (run.action != FleetAction::kConfigDiff &&
                                                        run.action != FleetAction::kConfigApply)
                               ? Json(nullptr)
                               : Json(run.settingsName)},
          {"state", state},
          {"cancelRequested", run.cancel.load()},
          {"signs", names},
          {"ended", run.lines.size()},
          {"ok", run.ok},
          {"failed", run.failed},
          {"startedAt", run.startedAt},
          {"endedAt", run.endedAt.empty() ? Json(nullptr) : Json(run.endedAt)},
          {"lines", "/api/fleet/runs/" + run.id + "/lines"}};
}

std::shared_ptr<FleetBoard::Run> FleetBoard::FindLocked(const std::string& id) const {
  for (const auto& run : runs_) {
    if (run->id == id) return run;
  }
  return nullptr;
}

std::optional<Json> FleetBoard::RunJson(const std::string& id) const {
  const std::lock_guard lock(mutex_);
  const auto run = FindLocked(id);
  if (!run) return std::nullopt;
  Json json = RunSummaryLocked(*run);
  Json results = Json::array();
  // Parsed with exceptions off, so a line that is not valid JSON gives a discarded value instead
  // of throwing.
  for (const std::string& line : run->lines) results.push_back(Json::parse(line, nullptr, false));
  json["results"] = results;
  return json;
}

std::optional<std::string> FleetBoard::RunLines(const std::string& id) const {
  const std::lock_guard lock(mutex_);
  const auto run = FindLocked(id);
  if (!run) return std::nullopt;
  std::string text;
  for (const std::string& line : run->lines) text += line + "\n";
  return text;
}

bool FleetBoard::Cancel(const std::string& id) {
  const std::lock_guard lock(mutex_);
  const auto run = FindLocked(id);
  if (!run) return false;
  // The exchange lets only the first request send an event. The call just raises the flag and
  // returns; the pool finds it through interrupted.
  if (!run->ended && !run->cancel.exchange(true)) EmitLocked("run", RunSummaryLocked(*run));
  return true;
}

// Closing and collecting the threads share one lock with Start's check of closed_, so no run can
// slip in after. The joins come after the lock is released, because the threads need the mutex to
// report and finish; holding it would deadlock. A second call finds nothing left to join.
void FleetBoard::CancelAllAndJoin() {
  std::vector<std::thread> threads;
  {
    const std::lock_guard lock(mutex_);
    closed_ = true;
    for (const auto& run : runs_) {
      run->cancel = true;
      if (run->thread.joinable()) threads.push_back(std::move(run->thread));
    }
  }
  // Wakes the streams waiting in EventsAfter, so they end now rather than after their time-out.
  changed_.notify_all();
  for (std::thread& thread : threads) thread.join();
}

void FleetBoard::EmitLocked(const std::string& type, Json data) {
  // Dropping from the front keeps the ids consecutive, which EventsAfter relies on to tell whether
  // a stream has missed any.
  if (events_.size() >= kKeptEvents) events_.pop_front();
  events_.push_back({nextEvent_++, type, std::move(data)});
  changed_.notify_all();
}

std::vector<OperationEvent> FleetBoard::EventsAfter(std::uint64_t lastId,
                                                    std::chrono::milliseconds wait,
                                                    bool& ended) const {
  std::unique_lock lock(mutex_);
  // A stream starts with the whole board, and so does one that fell behind what is kept.
  const bool behind =
      lastId == 0 || lastId >= nextEvent_ || (!events_.empty() && lastId + 1 < events_.front().id);
  // With ids 100 to 4195 kept, a stream at 99 can still go on with 100, but one at 98 has lost an
  // event and gets a snapshot. So does an id this board has not given out yet.
  if (behind) {
    ended = closed_;
    // The snapshot carries the newest id already given: with nextEvent_ at 10 it is 9, and the
    // stream goes on with 10.
    return {{nextEvent_ - 1, "snapshot", JsonLocked()}};
  }
  const auto fresh = [&] { return lastId + 1 < nextEvent_; };
  // The predicate also absorbs spurious wake-ups. If the wait runs out, the list returned is empty
  // and ended stays false.
  if (!fresh() && !closed_) changed_.wait_for(lock, wait, [&] { return fresh() || closed_; });
  std::vector<OperationEvent> out;
  for (const OperationEvent& event : events_) {
    if (event.id > lastId) out.push_back(event);
  }
  ended = closed_;
  return out;
}

}  // namespace kestro::serve
