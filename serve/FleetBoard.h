#pragma once
// The server's fleet: the inventory's signs as rows, and the runs over them. A run belongs to the
// server, not to a page: every client sees the same rows and runs, live, through one event feed
// ("snapshot" first, then "sign" and "run" as they change). Each run is what kestro fleet runs
// (fleet/FleetTasks.h on the bounded pool, fleet/SignPool.h), on a thread of its own; cancelling
// it is what Ctrl-C does to kestro fleet. A sign is in one run at a time: a run asked for a sign
// that another run holds is refused (409, naming that run). The last kKeptRuns ended runs are
// kept, each with its JSON Lines as kestro fleet --json prints them; the rows keep their last
// run, last download, clock difference and match with the settings file while the server runs.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "config/SettingsFile.h"
#include "fleet/FleetTasks.h"
#include "fleet/Inventory.h"
#include "fleet/SignPool.h"
#include "serve/EventFeed.h"

namespace kestro::serve {

// "read", "download", "clock", "diff", "apply": the actions as a run's body names them.
const char* FleetActionKey(FleetAction action);
std::optional<FleetAction> FleetActionOf(std::string_view key);

struct FleetRunOrder {
  FleetCommandArgs args;           // settings and out filled in by the route
  std::vector<std::string> signs;  // empty: every sign
  std::string folder;              // download: as the request named it
  SignPoolOptions pool;            // jobs and time-out; interrupted is the run's own
};

struct FleetRefusal {
  int status = 409;
  std::string text;
};

class FleetBoard : public EventFeed {
 public:
  static constexpr std::size_t kKeptRuns = 50;
  static constexpr std::size_t kKeptEvents = 4096;

  FleetBoard();
  ~FleetBoard() override;
  FleetBoard(const FleetBoard&) = delete;
  FleetBoard& operator=(const FleetBoard&) = delete;

  // Once, before the server answers.
  void Load(std::vector<InventorySign> signs, std::string inventoryName);
  bool HasInventory() const { return !signs_.empty(); }
  const std::vector<InventorySign>& Signs() const { return signs_; }

  // The settings file diff and apply runs use, validated before it comes here.
  void ChooseSettings(SettingsFile file, std::string name);
  std::optional<SettingsFile> Settings() const;

  // Starts a run; its id, or nothing with the refusal (400 an unknown sign, 409 a busy one).
  // linkResource is what the server's single link holds (SharedResourceOf), "" for none.
  std::optional<std::string> Start(FleetRunOrder order, const std::string& linkResource,
                                   FleetRefusal& refusal);

  // The run that holds resource (a serial device, the Bluetooth radio) now; nothing when none.
  std::optional<std::string> RunHolding(const std::string& resource) const;

  // {"inventory", "settingsFile", "signs": [rows], "runs": [newest first]}
  nlohmann::ordered_json Snapshot() const;
  // A run with its results so far; nothing when no such run is kept.
  std::optional<nlohmann::ordered_json> RunJson(const std::string& id) const;
  // Its JSON Lines, one per sign that ended, in the order they ended.
  std::optional<std::string> RunLines(const std::string& id) const;
  // False when no such run is kept; asking an ended run changes nothing.
  bool Cancel(const std::string& id);

  // Ctrl-C of the server: every run cancelled and waited for; the feed ends.
  void CancelAllAndJoin();

  std::vector<OperationEvent> EventsAfter(std::uint64_t lastId, std::chrono::milliseconds wait,
                                          bool& ended) const override;

 private:
  struct Row;
  struct Run;
  class RunObserver;
  friend class RunObserver;

  void RunBody(const std::shared_ptr<Run>& run);
  void EmitLocked(const std::string& type, nlohmann::ordered_json data);
  nlohmann::ordered_json JsonLocked() const;
  nlohmann::ordered_json RowJsonLocked(std::size_t index) const;
  nlohmann::ordered_json RunSummaryLocked(const Run& run) const;
  std::shared_ptr<Run> FindLocked(const std::string& id) const;

  std::vector<InventorySign> signs_;
  std::string inventoryName_;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<Row> rows_;
  std::deque<std::shared_ptr<Run>> runs_;  // oldest first
  std::optional<SettingsFile> settings_;
  std::string settingsName_;
  std::deque<OperationEvent> events_;
  std::uint64_t nextEvent_ = 1;
  std::uint64_t nextRun_ = 1;
  bool closed_ = false;
};

}  // namespace kestro::serve
