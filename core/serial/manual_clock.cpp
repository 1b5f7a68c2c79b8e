/*
 * Virtual time for tests that moves only when every counted thread is waiting. WaitUntil registers
 * a Waiter, takes the caller out of running_, and calls AdvanceLocked, which sets now_ to the
 * earliest unwoken deadline and wakes the waiters due then. Notify, thread start and end, and the
 * loop-sleep calls change running_ under mutex_. Each of these state changes bumps progress_, and
 * every sleeper blocks on the single woken_ variable and checks its own flag. A wait that sees
 * progress_ stand still for stallLimit_ of real time aborts the program.
 */
#include "core/serial/manual_clock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <utility>

namespace tolva {

namespace {
// The clock the calling thread is counted on.
thread_local const ManualClock* countedOn = nullptr;
}  // namespace

// now_ starts equal to start_, so Describe reports times as milliseconds since construction,
// beginning at 0.
ManualClock::ManualClock(std::chrono::milliseconds stallLimit)
    : stallLimit_(stallLimit), start_(std::chrono::steady_clock::now()), now_(start_) {}

ClockTime ManualClock::Now() {
  std::lock_guard lock(mutex_);
  return now_;
}

bool ManualClock::CountedHere() const { return countedOn == this; }

bool ManualClock::WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, ClockTime deadline,
                            const std::function<bool()>& pred) {
  // Read once, before the loop: the thread-local mark decides whether this wait gives back a
  // running slot.
  const bool counted = CountedHere();
  while (!pred()) {
    Waiter waiter{&cv, deadline, counted, false};
    {
      std::lock_guard own(mutex_);
      // The deadline was already reached on an earlier pass, so the loop exits and the result is
      // whatever pred() says now.
      if (now_ >= deadline) break;
      // Registered while the caller still holds lock: a notifier that changes
      // the state under lock afterwards finds this waiter.
      waiters_.push_back(&waiter);
      // A counted waiter stops counting as running. If it was the last one, AdvanceLocked below
      // may jump time at once, even to this waiter's own deadline, in which case the inner wait
      // ends without sleeping.
      if (counted) --running_;
      ++progress_;
      AdvanceLocked();
    }
    // The caller's lock is released only after registration, so a notifier that takes it and
    // changes the state will find this waiter in waiters_.
    lock.unlock();
    {
      std::unique_lock own(mutex_);
      while (!waiter.woken) {
        const std::uint64_t seen = progress_;
        // Each wake that changes progress_ resets the real-time stall window; only a full
        // stallLimit_ with no change counts as a stall.
        if (!woken_.wait_for(own, stallLimit_, [&] { return waiter.woken || progress_ != seen; })) {
          StalledLocked(own, waiter);
        }
      }
      waiters_.remove(&waiter);
    }
    lock.lock();
  }
  // pred() is checked once more under the caller's lock, so a deadline wake still returns true if
  // the state changed in time.
  return pred();
}

void ManualClock::StalledLocked(std::unique_lock<std::mutex>&, const Waiter& waiter) {
  // Nothing moved for the whole limit: a counted thread is blocked outside
  // the clock, and this test would hang. End loudly instead.
  std::fprintf(stderr, "ManualClock: no progress for %lld ms of real time; this waiter (deadline %s) and:\n%s",
               static_cast<long long>(stallLimit_.count()),
               waiter.deadline == kNoDeadline ? "none" : "set", DescribeLocked().c_str());
  std::fflush(stderr);
  std::abort();
}

// A counted waiter counts as running again from the moment it is marked woken, before its thread
// actually runs. This keeps AdvanceLocked from jumping past it.
void ManualClock::WakeLocked(Waiter& waiter) {
  waiter.woken = true;
  if (waiter.counted) ++running_;
}

// The loop repeats while nothing runs. With uncounted waiters at now+100 ms and now+300 ms, it
// first moves to +100 and wakes the first; running_ stays 0, so it moves on to +300. If the first
// waiter is counted, running_ becomes 1 and time stops at +100.
void ManualClock::AdvanceLocked() {
  bool any = false;
  while (running_ == 0) {
    ClockTime next = kNoDeadline;
    for (const Waiter* waiter : waiters_) {
      if (!waiter->woken) next = std::min(next, waiter->deadline);
    }
    if (next == kNoDeadline) break;
    // While the event loop sleeps, time may reach loopCap_ but never pass it; a later deadline
    // waits until the loop wakes.
    if (loopAsleep_ && next > loopCap_) {
      // Up to the sleeping loop's limit, and no further until it wakes.
      if (loopCap_ > now_) {
        now_ = loopCap_;
        any = true;
      }
      break;
    }
    // Time never runs backwards, even for a deadline that is already past.
    now_ = std::max(now_, next);
    for (Waiter* waiter : waiters_) {
      if (!waiter->woken && waiter->deadline <= now_) WakeLocked(*waiter);
    }
    any = true;
  }
  if (any) {
    ++progress_;
    woken_.notify_all();
  }
}

// Only waiters registered with this cv are woken. Waiters actually sleep on woken_, which is
// signalled here.
void ManualClock::Notify(std::condition_variable& cv) {
  std::lock_guard lock(mutex_);
  bool any = false;
  for (Waiter* waiter : waiters_) {
    if (!waiter->woken && waiter->cv == &cv) {
      WakeLocked(*waiter);
      any = true;
    }
  }
  if (any) {
    ++progress_;
    woken_.notify_all();
  }
}

void ManualClock::OneMoreRunning() {
  std::lock_guard lock(mutex_);
  ++running_;
  ++progress_;
}

void ManualClock::OneLessRunning() {
  std::lock_guard lock(mutex_);
  --running_;
  ++progress_;
  AdvanceLocked();
}

void ManualClock::ThreadStarting() { OneMoreRunning(); }

void ManualClock::ThreadBegins() { countedOn = this; }

void ManualClock::ThreadEnded() { OneLessRunning(); }

void ManualClock::BlockedOutsideBegins() {
  if (CountedHere()) OneLessRunning();
}

void ManualClock::BlockedOutsideEnds() {
  if (CountedHere()) OneMoreRunning();
}

// Marks the calling thread as counted and gives it a running slot.
void ManualClock::Join() {
  countedOn = this;
  OneMoreRunning();
}

void ManualClock::Leave() {
  if (!CountedHere()) return;
  countedOn = nullptr;
  {
    std::lock_guard lock(mutex_);
    // Asleep in its loop, the thread is no longer counted as running.
    if (std::exchange(loopAsleep_, false)) return;
  }
  OneLessRunning();
}

void ManualClock::LoopSleeps(std::chrono::milliseconds slice) {
  if (!CountedHere()) return;
  std::lock_guard lock(mutex_);
  // A repeated sleep call must not decrement running_ a second time.
  if (loopAsleep_) return;
  loopAsleep_ = true;
  loopCap_ = now_ + slice;
  --running_;
  ++progress_;
  AdvanceLocked();
}

void ManualClock::LoopWakes() {
  if (!CountedHere()) return;
  WakeLoop();
}

// Not limited to counted threads: another thread calls this (through LoopWorkQueued) to count the
// loop as running before it wakes.
void ManualClock::WakeLoop() {
  std::lock_guard lock(mutex_);
  if (!loopAsleep_) return;
  loopAsleep_ = false;
  ++running_;
  ++progress_;
}

void LoopWorkQueued() {
  // When the installed clock is not a ManualClock, the cast yields null and nothing happens.
  if (auto* manual = dynamic_cast<ManualClock*>(&TheClock())) manual->WakeLoop();
}

int ManualClock::Running() {
  std::lock_guard lock(mutex_);
  return running_;
}

std::string ManualClock::Describe() {
  std::lock_guard lock(mutex_);
  return DescribeLocked();
}

std::string ManualClock::DescribeLocked() const {
  std::ostringstream text;
  const auto ms = [this](ClockTime at) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(at - start_).count();
  };
  text << "  at " << ms(now_) << " ms, " << running_ << " counted thread(s) running"
       << (loopAsleep_ ? ", the event loop asleep" : "") << "\n";
  for (const Waiter* waiter : waiters_) {
    text << "  waiter on cv " << waiter->cv << (waiter->counted ? " (counted)" : " (not counted)")
         << (waiter->woken ? " woken" : "") << ", deadline ";
    if (waiter->deadline == kNoDeadline) {
      text << "none\n";
    } else {
      text << ms(waiter->deadline) << " ms\n";
    }
  }
  return text.str();
}

// Installs the clock before joining, so the test thread is counted on the clock that is now in
// use. The destructor leaves before putting the previous clock back.
ManualClockScope::ManualClockScope() : clock_(std::make_shared<ManualClock>()) {
  previous_ = InstallClock(clock_);
  clock_->Join();
}

ManualClockScope::~ManualClockScope() {
  clock_->Leave();
  InstallClock(previous_);
}

}  // namespace tolva
