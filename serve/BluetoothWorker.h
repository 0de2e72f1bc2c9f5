#pragma once
// The server's Bluetooth: one thread of its own that opens the session at the first request and
// keeps it until the server stops, and runs one job on it at a time for the routes. A session
// answers only on the thread that opened it (BlueZ's replies and a search's reports come through
// that thread's event loop), and requests arrive on any of the server's workers; so each job is
// handed over and waited for. A job asked for while another runs (a search lasts seconds) is
// refused at once rather than queued behind it.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "bluetooth/BluetoothSession.h"

namespace kestro::serve {

class BluetoothWorker {
 public:
  using Job = std::function<void(BluetoothSession&)>;
  using SessionOpener = std::function<std::unique_ptr<BluetoothSession>()>;

  BluetoothWorker() = default;
  ~BluetoothWorker();
  BluetoothWorker(const BluetoothWorker&) = delete;
  BluetoothWorker& operator=(const BluetoothWorker&) = delete;

  // Where sessions come from (OpenBluetoothSession unless told); before the first Run.
  void OpenSessionsWith(SessionOpener opener);

  // Runs job on the worker's thread and waits for it. False, with refusal set and job not run,
  // when another job runs or the worker has stopped.
  bool Run(const Job& job, std::string& refusal);

  // True once Stop was asked: a search in flight looks at it and ends.
  bool Stopping() const;

  // Ends a search in flight at its next look, then the thread (the session ends on it).
  void Stop();

 private:
  void Loop();

  SessionOpener opener_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
  const Job* job_ = nullptr;  // handed over, not yet done
  bool running_ = false;      // a caller waits for its job
  bool stopping_ = false;
};

}  // namespace kestro::serve
