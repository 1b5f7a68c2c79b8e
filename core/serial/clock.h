#pragma once
// The one clock behind every deadline, time-out, pause and poll of the core.
// The program runs on the real one. A test on the in-process virtual cable
// installs a ManualClock: its time stands still while any counted thread is
// working and jumps to the next deadline once all of them are waiting, so a
// 10 s time-out costs microseconds and the order of events stays the same.
//
// Rules for code that waits: wait through ClockWaitUntil/ClockWaitFor/
// ClockSleepFor, wake such waits through ClockNotify (never cv.notify_* on a
// condition variable a clock wait may use), and start threads that wait
// through CountedThreadBody. Waits on a real file descriptor (poll) stay real.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace tolva {

using ClockTime = std::chrono::steady_clock::time_point;
inline constexpr ClockTime kNoDeadline = ClockTime::max();

class Clock {
 public:
  virtual ~Clock() = default;
  virtual ClockTime Now() = 0;
  // Waits on cv (lock held on entry and on return) until pred() holds or
  // deadline passes; returns pred().
  virtual bool WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, ClockTime deadline,
                         const std::function<bool()>& pred) = 0;
  // Wakes every wait on cv.
  virtual void Notify(std::condition_variable& cv) = 0;
  // A thread that will use this clock is about to start (called by its
  // creator, so it counts from before it runs), has begun (on the thread
  // itself) and its body has ended.
  virtual void ThreadStarting() {}
  virtual void ThreadBegins() {}
  virtual void ThreadEnded() {}
  // The calling thread blocks outside the clock (joining a thread) / is back.
  virtual void BlockedOutsideBegins() {}
  virtual void BlockedOutsideEnds() {}
};

class RealClock final : public Clock {
 public:
  ClockTime Now() override { return std::chrono::steady_clock::now(); }
  bool WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, ClockTime deadline,
                 const std::function<bool()>& pred) override;
  void Notify(std::condition_variable& cv) override { cv.notify_all(); }
};

// The clock in use; the real one unless a test has installed another.
Clock& TheClock();
std::shared_ptr<Clock> CurrentClock();
// Installs clock (nullptr: the real one) and returns the one it replaces.
std::shared_ptr<Clock> InstallClock(std::shared_ptr<Clock> clock);

// Counts a thread about to be started on the current clock: the returned body
// runs body and then tells the clock the thread has ended. When the thread
// cannot be started after all, call CountedThreadNeverStarted instead.
std::function<void()> CountedThreadBody(std::function<void()> body);
inline void CountedThreadNeverStarted() { CurrentClock()->ThreadEnded(); }

template <class Pred>
bool ClockWaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, ClockTime deadline, Pred pred) {
  return TheClock().WaitUntil(cv, lock, deadline, std::function<bool()>(std::move(pred)));
}

inline ClockTime ClockAfter(long long ms) {
  return TheClock().Now() + std::chrono::milliseconds(ms > 0 ? ms : 0);
}

template <class Pred>
bool ClockWaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, long long ms, Pred pred) {
  return ClockWaitUntil(cv, lock, ClockAfter(ms), std::move(pred));
}

inline void ClockNotify(std::condition_variable& cv) { TheClock().Notify(cv); }

// Around a blocking call that is no clock wait but ends only when others
// move on (std::thread::join): the clock may run on meanwhile.
class BlockedOutsideClock {
 public:
  BlockedOutsideClock() : clock_(CurrentClock()) { clock_->BlockedOutsideBegins(); }
  ~BlockedOutsideClock() { clock_->BlockedOutsideEnds(); }
  BlockedOutsideClock(const BlockedOutsideClock&) = delete;
  BlockedOutsideClock& operator=(const BlockedOutsideClock&) = delete;

 private:
  std::shared_ptr<Clock> clock_;
};

// A std::thread counted on the current clock, and joining one (which may need
// the clock to run on meanwhile).
template <class Body>
std::thread StartCountedThread(Body body) {
  return std::thread(CountedThreadBody(std::function<void()>(std::move(body))));
}
inline void JoinOnClock(std::thread& thread) {
  BlockedOutsideClock blocked;
  thread.join();
}

// Sleeps ms on the clock (nothing wakes it early).
void ClockSleepFor(long long ms);

// Milliseconds on the clock, for timers kept as numbers.
inline long long ClockNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(TheClock().Now().time_since_epoch()).count();
}

}  // namespace tolva
