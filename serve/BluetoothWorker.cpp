#include "serve/BluetoothWorker.h"

namespace kestro::serve {

BluetoothWorker::~BluetoothWorker() {
  Stop();
}

void BluetoothWorker::OpenSessionsWith(SessionOpener opener) {
  const std::lock_guard lock(mutex_);
  opener_ = std::move(opener);
}

bool BluetoothWorker::Run(const Job& job, std::string& refusal) {
  std::unique_lock lock(mutex_);
  if (stopping_) {
    refusal = "the server is stopping";
    return false;
  }
  if (running_) {
    refusal = "the Bluetooth radio is busy: a search runs on it";
    return false;
  }
  running_ = true;
  // Started at the first job: a server that never looks for a radio never opens a session.
  if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
  job_ = &job;
  changed_.notify_all();
  changed_.wait(lock, [this] { return job_ == nullptr; });
  running_ = false;
  return true;
}

bool BluetoothWorker::Stopping() const {
  const std::lock_guard lock(mutex_);
  return stopping_;
}

void BluetoothWorker::Stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void BluetoothWorker::Loop() {
  std::unique_ptr<BluetoothSession> session;
  std::unique_lock lock(mutex_);
  for (;;) {
    // A job handed over before Stop still runs (its search ends at once), so no caller is left
    // waiting.
    changed_.wait(lock, [this] { return job_ != nullptr || stopping_; });
    if (job_ == nullptr) break;
    const Job& job = *job_;
    const SessionOpener opener = opener_;
    lock.unlock();
    if (!session) session = opener ? opener() : OpenBluetoothSession();
    job(*session);
    lock.lock();
    job_ = nullptr;
    changed_.notify_all();
  }
  lock.unlock();
  session.reset();
}

}  // namespace kestro::serve
