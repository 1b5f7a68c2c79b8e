/*
 * Runs functions handed over from other threads on the thread that built the loop, using one
 * mutex-guarded queue and one condition variable that every change notifies. Post queues a task
 * and returns. RunBlocking queues a task with a done flag and waits on it; RunPending sets the
 * flag once the task has run, and Shutdown sets it when it drops the task. RunUntil drains the
 * queue, tests the caller's predicate and then sleeps until work arrives, Wake is called or the
 * deadline passes.
 */
#include "core/ops/event_loop.h"

#include <algorithm>

#include "core/serial/clock.h"

namespace tolva {

EventLoop::EventLoop() : owner_(std::this_thread::get_id()) {}

void EventLoop::RunBlocking(const std::function<void()>& fn) {
  // On the loop thread, queuing would deadlock: the caller would wait for a run that only it can
  // perform.
  if (OnLoopThread()) {
    if (!shutdown_) fn();
    return;
  }
  std::unique_lock lock(mutex_);
  if (shutdown_) return;
  bool done = false;
  // done lives in this frame, so the wait below must not end before RunPending or Shutdown has set
  // it.
  queue_.push_back(Task{fn, &done});
  ClockNotify(changed_);
  ClockWaitUntil(changed_, lock, kNoDeadline, [&] { return done; });
}

bool EventLoop::Post(std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  if (shutdown_) return false;
  queue_.push_back(Task{std::move(fn), nullptr});
  ClockNotify(changed_);
  return true;
}

void EventLoop::Shutdown() {
  std::lock_guard lock(mutex_);
  shutdown_ = true;
  for (Task& task : queue_) {
    if (task.done) *task.done = true;
  }
  queue_.clear();
  ++wakes_;  // a waiting RunUntil tests its pred once more
  ClockNotify(changed_);
}

void EventLoop::RunPending() {
  for (;;) {
    Task task;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    // The task runs with the mutex released, so it can Post further work without blocking on the
    // lock.
    task.fn();
    if (task.done) {
      std::lock_guard lock(mutex_);
      *task.done = true;
      ClockNotify(changed_);
    }
  }
}

void EventLoop::Wake() {
  std::lock_guard lock(mutex_);
  ++wakes_;
  ClockNotify(changed_);
}

bool EventLoop::RunUntil(const std::function<bool()>& pred, int timeoutMs, int pollMs) {
  const ClockTime deadline = ClockAfter(timeoutMs);
  for (;;) {
    std::uint64_t seenWakes;
    {
      std::lock_guard lock(mutex_);
      seenWakes = wakes_;
    }
    RunPending();
    if (pred()) return true;
    std::unique_lock lock(mutex_);
    // A Wake() since the test above, or work queued meanwhile: test again at once.
    const auto due = [&] { return !queue_.empty() || wakes_ != seenWakes; };
    if (due()) continue;
    const ClockTime wakeAt = pollMs > 0 ? std::min(deadline, ClockAfter(pollMs)) : deadline;
    ClockWaitUntil(changed_, lock, wakeAt, due);
    // The deadline ends the loop only when nothing new is due; pred gets one last test after the
    // lock is released.
    if (TheClock().Now() >= deadline && !due()) {
      lock.unlock();
      return pred();
    }
  }
}

}  // namespace tolva
