/*
 * Keeps the process-wide clock. A shared_ptr guarded by installMutex owns it, and an atomic raw
 * pointer caches it so TheClock reads it without locking. InstallClock swaps the owner, refreshes
 * the cache and hands back the previous clock. The file also implements the real clock's wait and
 * the helpers for counted threads and sleeps.
 */
#include "core/serial/clock.h"

#include <atomic>

namespace tolva {

namespace {

std::mutex installMutex;
std::shared_ptr<Clock>& Installed() {
  // Built on first use, so the real clock exists before any test installs another.
  static std::shared_ptr<Clock> installed = std::make_shared<RealClock>();
  return installed;
}
std::atomic<Clock*> current{nullptr};

}  // namespace

bool RealClock::WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, ClockTime deadline,
                          const std::function<bool()>& pred) {
  // wait_until at time_point::max() overflows in the library's conversions.
  if (deadline == kNoDeadline) {
    cv.wait(lock, pred);
    return true;
  }
  return cv.wait_until(lock, deadline, pred);
}

Clock& TheClock() {
  // The cache is null only until the first lookup or install.
  Clock* clock = current.load(std::memory_order_acquire);
  if (clock) return *clock;
  std::lock_guard lock(installMutex);
  current.store(Installed().get(), std::memory_order_release);
  return *Installed();
}

std::shared_ptr<Clock> CurrentClock() {
  std::lock_guard lock(installMutex);
  current.store(Installed().get(), std::memory_order_release);
  return Installed();
}

std::shared_ptr<Clock> InstallClock(std::shared_ptr<Clock> clock) {
  if (!clock) clock = std::make_shared<RealClock>();
  std::lock_guard lock(installMutex);
  std::shared_ptr<Clock> previous = std::move(Installed());
  Installed() = std::move(clock);
  current.store(Installed().get(), std::memory_order_release);
  return previous;
}

std::function<void()> CountedThreadBody(std::function<void()> body) {
  // The body holds this shared_ptr, so the clock told ThreadStarting stays alive and is the one
  // told ThreadEnded, even if another is installed meanwhile.
  std::shared_ptr<Clock> clock = CurrentClock();
  clock->ThreadStarting();
  return [clock, body = std::move(body)] {
    clock->ThreadBegins();
    body();
    clock->ThreadEnded();
  };
}

void ClockSleepFor(long long ms) {
  std::mutex mutex;
  std::condition_variable never;
  std::unique_lock lock(mutex);
  // The predicate is never true and nothing notifies never, so the wait ends only at the deadline.
  ClockWaitFor(never, lock, ms, [] { return false; });
}

}  // namespace tolva
