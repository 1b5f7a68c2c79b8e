// The manual clock: time stands still while a counted thread runs and jumps
// to the earliest deadline once every counted thread waits.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "core/serial/clock.h"
#include "core/serial/deadline.h"
#include "core/serial/manual_clock.h"

namespace tolva {
namespace {

using std::chrono::milliseconds;

// Milliseconds of virtual time since the scope began.
class ClockTest : public ::testing::Test {
 protected:
  long long SinceStartMs() const {
    return std::chrono::duration_cast<milliseconds>(TheClock().Now() - start_).count();
  }
  // Starts a counted thread the test joins at the end.
  void StartCounted(std::function<void()> body) { threads_.emplace_back(CountedThreadBody(std::move(body))); }
  void TearDown() override {
    for (std::thread& thread : threads_) {
      BlockedOutsideClock blocked;
      thread.join();
    }
  }

  ManualClockScope scope_;
  const ClockTime start_ = TheClock().Now();
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable changed_;
};

TEST_F(ClockTest, ALoneWaitJumpsToItsDeadlineAtOnce) {
  const auto realStart = std::chrono::steady_clock::now();
  std::unique_lock lock(mutex_);
  EXPECT_FALSE(ClockWaitFor(changed_, lock, 10000, [] { return false; }));
  EXPECT_EQ(SinceStartMs(), 10000);
  EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::seconds(5));
  // The deadline helpers read the same clock.
  const Deadline deadline = DeadlineAfter(250);
  EXPECT_EQ(RemainingMs(deadline), 250);
  ClockSleepFor(250);
  EXPECT_TRUE(Expired(deadline));
  EXPECT_EQ(SinceStartMs(), 10250);
}

TEST_F(ClockTest, WaitersWakeInTheOrderOfTheirDeadlines) {
  std::vector<std::pair<int, long long>> woke;  // (who, when)
  for (const int ms : {300, 100, 200}) {
    StartCounted([&, ms] {
      ClockSleepFor(ms);
      std::lock_guard lock(mutex_);
      woke.emplace_back(ms, SinceStartMs());
      ClockNotify(changed_);
    });
  }
  std::unique_lock lock(mutex_);
  ASSERT_TRUE(ClockWaitFor(changed_, lock, 60000, [&] { return woke.size() == 3; }));
  const std::vector<std::pair<int, long long>> expected = {{100, 100}, {200, 200}, {300, 300}};
  EXPECT_EQ(woke, expected);
  EXPECT_EQ(SinceStartMs(), 300);
}

TEST_F(ClockTest, ANotifyWakesWithoutMovingTime) {
  bool asked = false;
  bool answered = false;
  bool sawAsk = false;
  StartCounted([&] {
    std::unique_lock lock(mutex_);
    sawAsk = ClockWaitFor(changed_, lock, 5000, [&] { return asked; });
    answered = true;
    ClockNotify(changed_);
  });
  std::unique_lock lock(mutex_);
  asked = true;
  ClockNotify(changed_);
  ASSERT_TRUE(ClockWaitFor(changed_, lock, 3600 * 1000, [&] { return answered; }));
  EXPECT_TRUE(sawAsk);
  EXPECT_EQ(SinceStartMs(), 0);
}

TEST_F(ClockTest, ARunningCountedThreadHoldsTime) {
  std::atomic<bool> finished{false};
  StartCounted([&] {
    // Work that takes real time and no clock wait: the clock must wait for it.
    std::this_thread::sleep_for(milliseconds(50));
    finished = true;
  });
  std::unique_lock lock(mutex_);
  EXPECT_FALSE(ClockWaitFor(changed_, lock, 10, [] { return false; }));
  EXPECT_TRUE(finished) << "time jumped while a counted thread was running";
  EXPECT_EQ(SinceStartMs(), 10);
}

TEST_F(ClockTest, ACancelledWaitEndsAtTheCancelNotAtItsDeadline) {
  bool cancelled = false;
  StartCounted([&] {
    ClockSleepFor(1000);
    { std::lock_guard lock(mutex_); cancelled = true; }
    ClockNotify(changed_);
  });
  std::unique_lock lock(mutex_);
  EXPECT_TRUE(ClockWaitFor(changed_, lock, 30000, [&] { return cancelled; }));
  EXPECT_EQ(SinceStartMs(), 1000);
}

TEST_F(ClockTest, AThreadBeingJoinedLetsTimeRun) {
  StartCounted([] { ClockSleepFor(700); });
  {
    BlockedOutsideClock blocked;
    threads_.back().join();
  }
  threads_.clear();
  EXPECT_EQ(SinceStartMs(), 700);
}

// The test's thread stands for a window's event loop that sleeps outside the
// clock: it looks every millisecond, for half a minute at most, until holds().
template <class Holds>
void LoopSleepsUntil(Holds holds) {
  const auto realEnd = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!holds() && std::chrono::steady_clock::now() < realEnd) std::this_thread::sleep_for(milliseconds(1));
}

TEST_F(ClockTest, ASleepingLoopLetsTimeRunUpToItsSliceOnly) {
  std::atomic<long long> wokeAt{-1};
  StartCounted([&] {
    ClockSleepFor(250);
    wokeAt = SinceStartMs();
    ClockSleepFor(5000);  // past the slice: waits for the loop to wake
  });
  ManualClock& clock = scope_.Clock();
  clock.LoopSleeps(milliseconds(1000));
  LoopSleepsUntil([&] { return SinceStartMs() >= 1000; });
  EXPECT_EQ(wokeAt.load(), 250);
  EXPECT_EQ(SinceStartMs(), 1000) << "time ran past the sleeping loop's slice";
  clock.LoopWakes();
  // Asleep again with a longer slice: time runs on to the other thread's deadline.
  clock.LoopSleeps(milliseconds(10000));
  LoopSleepsUntil([&] { return SinceStartMs() >= 5250; });
  clock.LoopWakes();
  EXPECT_EQ(SinceStartMs(), 5250);
}

TEST_F(ClockTest, WorkQueuedForASleepingLoopHoldsTimeUntilItHasRun) {
  std::atomic<bool> queued{false};
  StartCounted([&] {
    ClockSleepFor(100);
    LoopWorkQueued();  // as a worker's call to the window does
    queued = true;
    ClockSleepFor(100);
  });
  ManualClock& clock = scope_.Clock();
  clock.LoopSleeps(milliseconds(60000));
  LoopSleepsUntil([&] { return queued.load(); });
  ASSERT_TRUE(queued);
  // The worker now waits its 100 ms, but the loop counts as running: time stands still.
  std::this_thread::sleep_for(milliseconds(50));
  EXPECT_EQ(SinceStartMs(), 100);
  clock.LoopWakes();  // already counted as running: no change
  std::unique_lock lock(mutex_);
  EXPECT_FALSE(ClockWaitFor(changed_, lock, 1000, [] { return false; }));
  EXPECT_EQ(SinceStartMs(), 1100);
}

TEST(RealClock, IsTheClockOutsideAManualScope) {
  {
    ManualClockScope scope;
    EXPECT_NE(dynamic_cast<ManualClock*>(&TheClock()), nullptr);
  }
  EXPECT_NE(dynamic_cast<RealClock*>(&TheClock()), nullptr);
  std::mutex mutex;
  std::condition_variable cv;
  std::unique_lock lock(mutex);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(ClockWaitFor(cv, lock, 20, [] { return false; }));
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(20));
}

}  // namespace
}  // namespace tolva
