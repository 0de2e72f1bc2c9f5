// The operations' registry over time: a server that runs many downloads keeps neither their
// threads nor every stretch's progress once they ended; polls of one come in turns.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "serve/Operations.h"

namespace kestro::serve {
namespace {

constexpr auto kEndLimit = std::chrono::seconds(10);

// Waits (up to kEndLimit) until the operation ended; its events then.
std::vector<OperationEvent> EventsAtEnd(const Operation& operation) {
  std::vector<OperationEvent> events;
  bool ended = false;
  const auto deadline = std::chrono::steady_clock::now() + kEndLimit;
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    events = operation.EventsAfter(0, std::chrono::milliseconds(500), ended);
  }
  EXPECT_TRUE(ended) << "operation " << operation.Id() << " did not end";
  return events;
}

TEST(OperationsTest, EndedThreadsAreJoinedAtTheNextStart) {
  Operations operations;
  for (int i = 0; i < 40; ++i) {
    const auto operation = operations.Start("download", [](Operation& running) {
      running.Finish(OperationState::kSucceeded, {{"filesCopied", 0}});
    });
    EventsAtEnd(*operation);
  }
  operations.Start("download",
                   [](Operation& running) { running.Finish(OperationState::kSucceeded, nullptr); });
  // The one just started, and at most the last ended one caught between its end and its join.
  EXPECT_LE(operations.ThreadsHeld(), 2u);
}

TEST(OperationsTest, AnEndedOperationKeepsItsLastProgressFilesAndEnd) {
  Operations operations;
  const auto operation = operations.Start("download", [](Operation& running) {
    for (int stretch = 1; stretch <= 100; ++stretch) running.SetProgress({{"stretch", stretch}});
    running.Emit("file", {{"name", "DAT00001.CSV"}});
    running.SetProgress({{"stretch", 101}});
    running.Finish(OperationState::kSucceeded, {{"filesCopied", 1}});
  });
  const auto events = EventsAtEnd(*operation);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].type, "file");
  EXPECT_EQ(events[0].id, 101u);
  EXPECT_EQ(events[1].type, "progress");
  EXPECT_EQ(events[1].id, 102u);
  EXPECT_EQ(events[1].data["stretch"], 101);
  EXPECT_EQ(events[2].type, "end");
  EXPECT_EQ(events[2].id, 103u);
  EXPECT_EQ(operation->Json()["progress"]["stretch"], 101);
}

// A stream that falls behind a running download is handed what it missed and the latest
// progress, not every stretch's (copied under the lock the download waits on).
TEST(OperationsTest, AStreamBehindIsHandedOnlyTheLatestProgress) {
  Operations operations;
  std::promise<void> reported;
  std::promise<void> release;
  const auto operation = operations.Start("download", [&](Operation& running) {
    for (int stretch = 1; stretch <= 50; ++stretch) running.SetProgress({{"stretch", stretch}});
    running.Emit("file", {{"name", "DAT00001.CSV"}});
    for (int stretch = 51; stretch <= 100; ++stretch) running.SetProgress({{"stretch", stretch}});
    reported.set_value();
    release.get_future().wait();
    running.Finish(OperationState::kSucceeded, nullptr);
  });
  reported.get_future().wait();
  bool ended = true;
  const auto events = operation->EventsAfter(0, std::chrono::milliseconds(0), ended);
  release.set_value();
  EXPECT_FALSE(ended);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].type, "file");
  EXPECT_EQ(events[1].type, "progress");
  EXPECT_EQ(events[1].data["stretch"], 100);
  // From an id past the file event, only the latest progress.
  const auto later = operation->EventsAfter(events[0].id, std::chrono::milliseconds(0), ended);
  EventsAtEnd(*operation);
  ASSERT_FALSE(later.empty());
  EXPECT_EQ(later[0].type, "progress");
}

// An event stream takes a batch of events at a time, but the end never waits for the batch.
TEST(OperationsTest, TheEndIsHandedOutAtOnceWhateverThePace) {
  Operations operations;
  const auto operation = operations.Start("download", [](Operation& running) {
    running.SetProgress({{"stretch", 1}});
    running.Finish(OperationState::kSucceeded, nullptr);
  });
  bool ended = false;
  const auto anHour = std::chrono::steady_clock::now() + std::chrono::hours(1);
  const auto events = operation->EventsPaced(0, std::chrono::hours(1), ended, anHour);
  EXPECT_TRUE(ended);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().type, "end");
}

// Polls are answered in turns: however fast a client asks, answers to an operation's state come
// at least an interval apart (the ones waiting at a turn share it).
TEST(OperationsTest, PollsOfAnOperationAreAnsweredAnIntervalApart) {
  Operations operations;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  const auto operation = operations.Start("download", [released](Operation& running) {
    released.wait();
    running.Finish(OperationState::kSucceeded, nullptr);
  });
  const auto start = std::chrono::steady_clock::now();
  constexpr int kTurns = 4;
  for (int turn = 0; turn < kTurns; ++turn) operation->AwaitPollTurn();
  EXPECT_GE(std::chrono::steady_clock::now() - start, (kTurns - 1) * Operation::kPollInterval);
  release.set_value();
  EventsAtEnd(*operation);
}

}  // namespace
}  // namespace kestro::serve
