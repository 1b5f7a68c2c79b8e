// The loop sleeps until work is posted, Wake() is called, its poll interval
// (when given) or its deadline comes; it never spins.
#include "core/ops/event_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "tests/support/device_line.h"

namespace tolva {
namespace {

using testing::Stopwatch;

constexpr int kLongMs = 30000;   // a deadline that a working wake-up never reaches
constexpr int kPromptMs = 10000; // well before it, even on a loaded machine

TEST(EventLoop, WithNothingToDoItTestsItsPredicateOnlyAtStartAndDeadline) {
  EventLoop loop;
  int tests = 0;
  EXPECT_FALSE(loop.RunUntil([&] { return ++tests, false; }, 300));
  EXPECT_LE(tests, 3);  // a loop waking every few ms would test it dozens of times
}

// Runs signal on another thread once the loop has tested its predicate, that
// is, while it waits or is about to; the predicate holds once flag is set.
void RunOnceWaiting(EventLoop& loop, std::atomic<bool>& flag, const std::function<void()>& signal, int pollMs,
                    const char* what) {
  std::atomic<bool> waiting{false};
  std::thread other([&] {
    waiting.wait(false);
    signal();
  });
  Stopwatch watch;
  const bool held = loop.RunUntil(
      [&] {
        waiting = true;
        waiting.notify_one();
        return flag.load();
      },
      kLongMs, pollMs);
  other.join();
  EXPECT_TRUE(held) << what;
  EXPECT_LT(watch.ElapsedMs(), kPromptMs) << what;
}

TEST(EventLoop, APostAWakeOrAShutdownFromAnotherThreadEndsTheWaitPromptly) {
  const struct {
    const char* what;
    void (*signal)(EventLoop& loop, std::atomic<bool>& flag);
    int pollMs;
  } cases[] = {
      {"posted work sets the flag", [](EventLoop& loop, std::atomic<bool>& flag) { loop.Post([&flag] { flag = true; }); }, 0},
      {"the flag set, then Wake()", [](EventLoop& loop, std::atomic<bool>& flag) { flag = true; loop.Wake(); }, 0},
      {"the flag set, then Shutdown()", [](EventLoop& loop, std::atomic<bool>& flag) { flag = true; loop.Shutdown(); }, 0},
      {"the flag set silently, polled", [](EventLoop&, std::atomic<bool>& flag) { flag = true; }, 10},
  };
  for (const auto& c : cases) {
    EventLoop loop;
    std::atomic<bool> flag{false};
    RunOnceWaiting(loop, flag, [&] { c.signal(loop, flag); }, c.pollMs, c.what);
  }
}

}  // namespace
}  // namespace tolva
