// The pool on real links: loopback listeners and a pseudo-terminal. The tasks probe what the
// pool promises (how many run at once, that a hung request ends, that Ctrl-C stops the rest).
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "fleet/SignPool.h"
#include "sign/ClockCommands.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/PtyPair.h"

namespace kestro {
namespace {

using namespace std::chrono_literals;
using test::LoopbackListener;
using test::PtyPair;

// Parses one inventory line for a test. A bad line is recorded as a failure and an empty sign is
// returned, because the fatal ASSERT macros cannot be used in a function that returns a value.
InventorySign Sign(const std::string& line) {
  std::string reason;
  auto sign = ParseInventoryLine(line, reason);
  EXPECT_TRUE(sign) << reason;
  return sign.value_or(InventorySign{});
}

// Gives the link text for a loopback listener, with the port it is listening on.
std::string Tcp(const LoopbackListener& listener) {
  return "tcp:127.0.0.1:" + std::to_string(listener.Port());
}

class Quiet : public SignPoolObserver {};

// Each task waits a while for a second one to run beside it: the most that ever ran at once.
class Overlap {
 public:
  // The task refers to this object, so the Overlap has to outlive the pool run that uses it.
  SignTask Task() {
    return [this](std::size_t, RequestSender&, SignContext&) {
      std::unique_lock<std::mutex> lock(mutex_);
      // Raises the count and the peak in one step under the lock, so no overlap is missed.
      most_ = std::max(most_, ++active_);
      changed_.notify_all();
      // Waits for a second task for at most 500 ms. Where signs must run one at a time, each task
      // waits the full time and then leaves, so the test goes on with a peak of 1. Waiting
      // releases the lock, which is what lets the other task in.
      changed_.wait_for(lock, 500ms, [this] { return active_ >= 2; });
      --active_;
      return SignTaskEnd{true, {}};
    };
  }
  // Reads without the lock, so call it when the tasks are over, as the test does after RunSignPool
  // returns.
  int Most() const { return most_; }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int active_ = 0;
  int most_ = 0;
};

TEST(SignPool, TcpSignsRunSideBySideButOneSerialDeviceTakesOneAtATime) {
  LoopbackListener a, b;
  PtyPair pty;
  struct Case {
    const char* what;
    std::vector<InventorySign> signs;
    int most;
  } cases[] = {
      {"two tcp signs", {Sign("a " + Tcp(a)), Sign("b " + Tcp(b))}, 2},
      {"one serial device twice",
       {Sign("s1 serial:" + pty.SlavePath()), Sign("s2 serial:" + pty.SlavePath())},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Overlap overlap;
    Quiet quiet;
    SignPoolOptions options;
    // Four jobs for two signs: the job limit cannot be what holds the serial case to one at a
    // time, so the shared device must be.
    options.jobs = 4;
    const auto runs = RunSignPool(c.signs, overlap.Task(), options, quiet);
    ASSERT_EQ(runs.size(), 2u);
    for (const SignRun& run : runs) EXPECT_EQ(run.end, SignEnd::kOk) << run.error;
    EXPECT_EQ(overlap.Most(), c.most);
  }
}

TEST(SignPool, ASignPastItsTimeIsStoppedWhileTheOthersFinish) {
  LoopbackListener silent;  // accepts, never answers
  LoopbackListener other;
  const std::vector<InventorySign> signs{Sign("silent " + Tcp(silent)),
                                         Sign("other " + Tcp(other))};
  // Starts out as kLinkOk so that a different value afterwards proves the blocked request failed.
  // Each task writes its own element, so no lock is needed.
  std::vector<LinkResult> results(signs.size(), kLinkOk);
  const SignTask task = [&](std::size_t index, RequestSender& sender, SignContext&) {
    // The second sign ends at once and must count as kOk although the first one times out.
    if (index == 1) return SignTaskEnd{true, {}};
    // Blocks in the link until the pool shuts the socket down; then nothing more goes out.
    std::uint8_t reply[16] = {};
    results[index] = sender.Send(ClockReadRequest(), reply);
    const LinkResult again = sender.Send(ClockReadRequest(), reply);
    return SignTaskEnd{false, "sent after the time was up: " + std::to_string(again)};
  };
  Quiet quiet;
  SignPoolOptions options;
  options.timeout = 300ms;
  const auto runs = RunSignPool(signs, task, options, quiet);
  EXPECT_EQ(runs[0].end, SignEnd::kTimedOut);
  // The pool's own text, with 300 ms shown as 0.3 s, takes the place of the error the task
  // returned.
  EXPECT_EQ(runs[0].error, "timed out after 0.3 s");
  EXPECT_NE(results[0], kLinkOk);
  EXPECT_EQ(runs[1].end, SignEnd::kOk);
}

TEST(SignPool, AnInterruptStopsTheRunningSignAndStartsNoOther) {
  LoopbackListener a, b, c;
  const std::vector<InventorySign> signs{Sign("a " + Tcp(a)), Sign("b " + Tcp(b)),
                                         Sign("c " + Tcp(c))};
  std::mutex mutex;
  std::condition_variable started;
  bool running = false;
  const SignTask task = [&](std::size_t, RequestSender&, SignContext& context) {
    {
      // The interrupted callback reads the same flag and may run on another thread, so both sides
      // take the mutex.
      const std::lock_guard<std::mutex> lock(mutex);
      running = true;
    }
    started.notify_all();
    // The limit of 10 s makes a pool that does not cancel fail the checks below instead of hanging
    // the test.
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while (!context.Cancelled() && std::chrono::steady_clock::now() < limit) {
      std::this_thread::sleep_for(5ms);  // a long procedure asking between its steps
    }
    return SignTaskEnd{false, "stopped"};
  };
  const auto interrupted = [&] {
    std::unique_lock<std::mutex> lock(mutex);
    return running;  // Ctrl-C as soon as the first sign runs
  };
  Quiet quiet;
  SignPoolOptions options;
  // With one job, b and c are still waiting when the interrupt comes during a, which is why they
  // report that they were cancelled before they started.
  options.jobs = 1;
  options.interrupted = interrupted;
  const auto runs = RunSignPool(signs, task, options, quiet);
  EXPECT_EQ(runs[0].end, SignEnd::kCancelled);
  EXPECT_EQ(runs[0].error, "cancelled");
  for (const std::size_t i : {1u, 2u}) {
    EXPECT_EQ(runs[i].end, SignEnd::kCancelled);
    EXPECT_EQ(runs[i].error, "cancelled before it started");
  }
}

TEST(SignPool, ASignWhoseLinkDoesNotOpenSaysWhy) {
  LoopbackListener closed;
  // Closing the listener leaves a port number on which nothing accepts, so the connection is
  // refused at once.
  closed.Close();
  const std::vector<InventorySign> signs{Sign("gone " + Tcp(closed))};
  bool ran = false;
  const SignTask task = [&](std::size_t, RequestSender&, SignContext&) {
    ran = true;
    return SignTaskEnd{true, {}};
  };
  Quiet quiet;
  const auto runs = RunSignPool(signs, task, SignPoolOptions{}, quiet);
  EXPECT_EQ(runs[0].end, SignEnd::kNotOpened);
  EXPECT_EQ(runs[0].error, "Cannot connect to gone ( 127.0.0.1 port " +
                               std::to_string(closed.Port()) + " ): Connection refused");
  // A link that fails to open must keep the task from being called at all.
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace kestro
