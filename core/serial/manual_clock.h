#pragma once
// A clock for tests: virtual time that stands still while any counted thread
// runs and jumps to the earliest deadline once every counted thread waits on
// it. Counted are the thread that joins it (the test's) and every thread
// started through CountedThreadBody while it is installed. A thread is
// counted as running from the moment its creator starts it until it ends or
// waits on the clock; a notify marks the waiters it wakes as running before it
// wakes them, so time never jumps while a woken thread is on its way.
//
// A wait that sees no progress for stallLimit of real time (a counted thread
// blocked outside the clock) ends the test program with the list of waiters.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "core/serial/clock.h"

namespace tolva {

class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::chrono::milliseconds stallLimit = std::chrono::seconds(60));

  ClockTime Now() override;
  bool WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, ClockTime deadline,
                 const std::function<bool()>& pred) override;
  void Notify(std::condition_variable& cv) override;
  void ThreadStarting() override;
  void ThreadBegins() override;
  void ThreadEnded() override;
  void BlockedOutsideBegins() override;
  void BlockedOutsideEnds() override;

  // The calling thread takes part (counted as running) / stops taking part.
  void Join();
  void Leave();

  // A counted thread that sleeps in an event loop of its own (the window's)
  // instead of on the clock: it is about to sleep there, it is awake again.
  // Work queued for it by another thread (LoopWorkQueued) counts it as running
  // before it wakes, so time never jumps past work the loop has yet to run.
  // While it sleeps, time runs on at most slice: a loop that sleeps on real
  // timers must not see a kept link run for hours between two of them.
  void LoopSleeps(std::chrono::milliseconds slice);
  void LoopWakes();
  void WakeLoop();

  // Counted threads running now, and the waiters, for messages.
  int Running();
  std::string Describe();

 private:
  struct Waiter {
    const std::condition_variable* cv;
    ClockTime deadline;
    bool counted;
    bool woken;
  };
  bool CountedHere() const;
  void OneMoreRunning();
  void OneLessRunning();
  void WakeLocked(Waiter& waiter);
  void AdvanceLocked();
  void StalledLocked(std::unique_lock<std::mutex>& lock, const Waiter& waiter);
  std::string DescribeLocked() const;

  const std::chrono::milliseconds stallLimit_;
  std::mutex mutex_;
  std::condition_variable woken_;  // every waiter sleeps here and tests its own flag
  const ClockTime start_;
  ClockTime now_;
  int running_ = 0;
  bool loopAsleep_ = false;
  ClockTime loopCap_{};  // how far time may run while the loop sleeps
  std::list<Waiter*> waiters_;
  std::uint64_t progress_ = 0;  // bumps on every change of the state above
};

// Another thread has queued work for the loop thread (see
// ManualClock::LoopSleeps); nothing unless a manual clock is installed.
void LoopWorkQueued();

// Installs a manual clock for the scope and counts the calling thread in.
class ManualClockScope {
 public:
  ManualClockScope();
  ~ManualClockScope();
  ManualClockScope(const ManualClockScope&) = delete;
  ManualClockScope& operator=(const ManualClockScope&) = delete;
  ManualClock& Clock() { return *clock_; }

 private:
  std::shared_ptr<ManualClock> clock_;
  std::shared_ptr<tolva::Clock> previous_;
};

}  // namespace tolva
