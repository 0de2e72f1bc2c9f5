/*
 * Runs a task on many signs, one thread per running sign, with the calling thread as scheduler. A
 * sign's index moves from pending_ to a slot in running_, and its outcome ends in runs_ at the
 * same index. Workers report through their slot and wake the scheduler through shared_; the
 * scheduler alone changes the lists, starts and joins threads, and decides how a sign ended. The
 * mutex guards what the slots share and is released while a thread is joined or a tick is
 * reported.
 */
#include "fleet/SignPool.h"

#include <algorithm>
#include <filesystem>
#include <list>
#include <memory>

#include "fleet/SignWorker.h"

namespace kestro {
namespace {

using Clock = SignSlot::Clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Holds references to the signs, task, options and observer, so they must outlive Run. Run uses up
// pending_, so a Pool serves one run.
class Pool {
 public:
  Pool(const std::vector<InventorySign>& signs, const SignTask& task,
       const SignPoolOptions& options, SignPoolObserver& observer)
      : signs_(signs), task_(task), options_(options), observer_(observer), runs_(signs.size()) {
    for (std::size_t i = 0; i < signs.size(); ++i) {
      runs_[i].index = i;
      pending_.push_back(i);
    }
  }

  std::vector<SignRun> Run() {
    std::unique_lock<std::mutex> lock(shared_.mutex);
    while (!pending_.empty() || !running_.empty()) {
      // Comes before starting, so that after an interrupt the waiting signs are dropped instead of
      // started.
      if (!interrupted_ && options_.interrupted && options_.interrupted()) Interrupt();
      StartWhatMay(lock);
      EndFinished(lock);
      StopOverdue();
      // With nothing running no resource is busy, so the next round can start a waiting sign at
      // once, or the loop ends.
      if (running_.empty()) continue;
      const std::vector<RunningSign> now = RunningNow();
      lock.unlock();
      observer_.OnTick(now);
      lock.lock();
      // The predicate is tested before sleeping, so a sign that finished while the lock was
      // released for OnTick is not missed.
      shared_.changed.wait_until(lock, NextWake(), [&] { return AnyFinished(); });
    }
    return runs_;
  }

 private:
  // Signs in inventory order, skipping those whose device or radio is busy.
  void StartWhatMay(std::unique_lock<std::mutex>& lock) {
    // Zero or negative jobs count as 1; otherwise nothing would ever start and Run would not end.
    const auto jobs = static_cast<std::size_t>(std::max(1, options_.jobs));
    for (auto it = pending_.begin(); it != pending_.end() && running_.size() < jobs;) {
      const std::size_t index = *it;
      const std::string resource = SharedResourceOf(signs_[index].link);
      // A busy sign is passed over, not waited for: with two jobs and two Bluetooth signs before a
      // TCP one, the first and third start together.
      if (Busy(resource)) {
        ++it;
        continue;
      }
      it = pending_.erase(it);
      auto slot = std::make_unique<SignSlot>();
      slot->index = index;
      slot->resource = resource;
      slot->start = Clock::now();
      // The time runs from here, so host lookup and connecting count towards it.
      slot->deadline = slot->start + options_.timeout;
      SignSlot& started = *slot;
      running_.push_back(std::move(slot));
      // The slot is already in running_, so it counts as a job and holds its resource. The
      // iterator stays good without the lock, as only this thread changes the lists.
      lock.unlock();
      observer_.OnSignStarted(index);
      lock.lock();
      started.thread = std::thread(RunSignWorker, std::cref(signs_[index]), std::cref(task_),
                                   std::ref(started), std::ref(shared_));
    }
  }

  // A running sign holds the resource; a TCP sign's (none) is never busy.
  bool Busy(const std::string& resource) const {
    return !resource.empty() &&
           std::any_of(running_.begin(), running_.end(),
                       [&](const auto& slot) { return slot->resource == resource; });
  }

  // A copy, so the observer can read it without the lock while workers go on changing their steps.
  std::vector<RunningSign> RunningNow() const {
    std::vector<RunningSign> now;
    for (const auto& slot : running_) {
      now.push_back({slot->index, SecondsSince(slot->start), slot->step});
    }
    return now;
  }

  bool AnyFinished() const {
    return std::any_of(running_.begin(), running_.end(),
                       [](const auto& slot) { return slot->finished; });
  }

  void EndFinished(std::unique_lock<std::mutex>& lock) {
    for (auto it = running_.begin(); it != running_.end();) {
      if (!(*it)->finished) {
        ++it;
        continue;
      }
      // The slot leaves the list but lives on here until its thread is joined; destroying a
      // joinable std::thread would end the program. After the join nothing else writes to it, so
      // Judge needs no lock.
      std::unique_ptr<SignSlot> slot = std::move(*it);
      it = running_.erase(it);
      lock.unlock();
      slot->thread.join();
      SignRun& run = runs_[slot->index];
      run.seconds = SecondsSince(slot->start);
      Judge(*slot, run);
      observer_.OnSignEnded(run);
      lock.lock();
    }
  }

  // The order decides. A task that succeeded just as its time ran out is still ok, and timedOut is
  // asked before cancelled because StopSignLocked sets cancelled as well.
  void Judge(const SignSlot& slot, SignRun& run) const {
    const double limit = std::chrono::duration<double>(options_.timeout).count();
    if (slot.taskEnd.ok) {
      run.end = SignEnd::kOk;
    } else if (slot.timedOut) {
      run.end = SignEnd::kTimedOut;
      run.error = SignEndText(run.end, limit, true);
    } else if (slot.cancelled) {
      run.end = SignEnd::kCancelled;
      run.error = SignEndText(run.end, limit, true);
    } else {
      run.end = slot.opened ? SignEnd::kFailed : SignEnd::kNotOpened;
      run.error = slot.taskEnd.error;
    }
  }

  // Marks a sign once and leaves it in running_: it keeps its job and its resource until its
  // thread has finished.
  void StopOverdue() {
    const Clock::time_point now = Clock::now();
    for (const auto& slot : running_) {
      if (slot->finished || slot->timedOut || now < slot->deadline) continue;
      slot->timedOut = true;
      StopSignLocked(*slot);
    }
  }

  // Ctrl-C: running signs stop at their next step; the others never start.
  void Interrupt() {
    interrupted_ = true;
    // Only the flag is set and no socket is shut down, so a request already under way may end by
    // itself.
    for (const auto& slot : running_) slot->cancelled = true;
    const double limit = std::chrono::duration<double>(options_.timeout).count();
    for (const std::size_t index : pending_) {
      runs_[index].end = SignEnd::kCancelled;
      runs_[index].error = SignEndText(SignEnd::kCancelled, limit, false);
      observer_.OnSignEnded(runs_[index]);
    }
    pending_.clear();
  }

  // Wakes at the next tick or an earlier deadline: one 50 ms away cuts the 200 ms wait to 50.
  // Signs already timed out are left out, as their past deadline would make each wait return at
  // once.
  Clock::time_point NextWake() const {
    Clock::time_point wake = Clock::now() + kFleetTick;
    for (const auto& slot : running_) {
      if (!slot->timedOut) wake = std::min(wake, slot->deadline);
    }
    return wake;
  }

  const std::vector<InventorySign>& signs_;
  const SignTask& task_;
  const SignPoolOptions& options_;
  SignPoolObserver& observer_;
  std::vector<SignRun> runs_;
  std::list<std::size_t> pending_;
  std::list<std::unique_ptr<SignSlot>> running_;
  SignPoolShared shared_;
  bool interrupted_ = false;
};

}  // namespace

std::vector<SignRun> RunSignPool(const std::vector<InventorySign>& signs, const SignTask& task,
                                 const SignPoolOptions& options, SignPoolObserver& observer) {
  return Pool(signs, task, options, observer).Run();
}

std::string SharedResourceOf(const LinkDescription& link) {
  switch (link.kind) {
    case LinkKind::Tcp:
      return {};
    case LinkKind::Serial: {
      // Two names of one device (a /dev/serial/by-id link and its ttyUSB) are one device.
      std::error_code ec;
      // The error_code form does not throw; when the path cannot be resolved, the device name as
      // written serves as the key.
      const auto real = std::filesystem::weakly_canonical(link.device, ec);
      return "serial:" + (ec ? link.device : real.string());
    }
    case LinkKind::Bluetooth:
      return "bluetooth";
  }
  return {};
}

// %g drops needless zeros: 5.0 reads "5 s" and 2.5 reads "2.5 s". Ends other than these two give
// empty text.
std::string SignEndText(SignEnd end, double timeoutSeconds, bool started) {
  switch (end) {
    case SignEnd::kTimedOut: {
      char text[64];
      std::snprintf(text, sizeof text, "timed out after %g s", timeoutSeconds);
      return text;
    }
    case SignEnd::kCancelled:
      return started ? "cancelled" : "cancelled before it started";
    default:
      return {};
  }
}

}  // namespace kestro
