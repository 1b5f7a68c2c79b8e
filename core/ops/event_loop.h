#pragma once
// A plain event loop for a "user-interface thread" without a GUI: the
// command-line front end and the core tests run worker notifications on it.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "core/ops/ui_bridge.h"

namespace tolva {

class EventLoop : public UiBridge {
 public:
  // The thread that constructs the loop is its user-interface thread.
  EventLoop();
  void RunBlocking(const std::function<void()>& fn) override;
  bool Post(std::function<void()> fn) override;
  void Shutdown() override;

  // Runs queued work until pred() holds or timeoutMs has passed; true if pred
  // held. The loop sleeps until work is queued, Wake() is called or the time
  // is up, and tests pred after each of these. A pred over state that another
  // thread changes without posting or waking needs pollMs > 0: pred is then
  // also tested every pollMs.
  bool RunUntil(const std::function<bool()>& pred, int timeoutMs, int pollMs = 0);
  // Runs what is queued now (and what it queues) without waiting.
  void RunPending();
  // Any thread: the inputs of a waiting RunUntil's pred have changed.
  void Wake();
  bool OnLoopThread() const { return std::this_thread::get_id() == owner_; }

 private:
  struct Task {
    std::function<void()> fn;
    bool* done = nullptr;  // blocking call: set when run (or dropped)
  };
  std::thread::id owner_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Task> queue_;
  std::uint64_t wakes_ = 0;  // counts Wake() calls
  bool shutdown_ = false;
};

}  // namespace tolva
