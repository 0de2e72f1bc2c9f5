/*
 * A fixed set of threads takes jobs from one queue in order, while Run blocks its caller until the
 * job is done. The queue points at Job records on the callers' stacks, and one mutex guards queue,
 * records and stop flag.
 */
#include "serve/Foreground.h"

namespace kestro::serve {

Foreground::Foreground(std::size_t threads) {
  for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Serve(); });
}

Foreground::~Foreground() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void Foreground::Run(const std::function<void()>& job) {
  Job waiting{&job, nullptr, false};
  std::unique_lock lock(mutex_);
  jobs_.push_back(&waiting);
  queued_.notify_one();
  ran_.wait(lock, [&] { return waiting.done; });
  if (waiting.thrown) std::rethrow_exception(waiting.thrown);
}

void Foreground::Serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    queued_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    // Stopping ends a thread only when the queue is empty, so jobs already queued still run.
    if (jobs_.empty()) return;
    Job* job = jobs_.front();
    jobs_.pop_front();
    lock.unlock();
    std::exception_ptr thrown;
    try {
      (*job->body)();
    } catch (...) {
      thrown = std::current_exception();
    }
    lock.lock();
    job->thrown = thrown;
    job->done = true;
    ran_.notify_all();
  }
}

}  // namespace kestro::serve
