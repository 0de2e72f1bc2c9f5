#pragma once
// Threads at the process's own priority for the routes that talk to a sign or read the data
// folder: the HTTP workers that receive the requests answer at a lower one (ThreadPriority.h), so
// a worker hands such a route here and waits for its answer. The threads are made with the pool,
// on the thread that makes the server's state, and whatever they start (a download's thread, a
// fleet run's, the Bluetooth thread) inherits their priority.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kestro::serve {

class Foreground {
 public:
  // threads: how many jobs run at once; more wait their turn in order.
  explicit Foreground(std::size_t threads);
  ~Foreground();
  Foreground(const Foreground&) = delete;
  Foreground& operator=(const Foreground&) = delete;

  // Runs job on one of the pool's threads and returns when it has run; what it throws is
  // thrown here.
  void Run(const std::function<void()>& job);

 private:
  struct Job {
    const std::function<void()>* body;
    std::exception_ptr thrown;
    bool done = false;
  };
  void Serve();

  std::mutex mutex_;
  std::condition_variable queued_;
  std::condition_variable ran_;
  std::deque<Job*> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace kestro::serve
