#pragma once
// A stop request for port calls. Raised from any thread, it wakes a call
// blocked in a back end at once and makes later calls fail until cleared.
// The link owns it, so it outlives every open and close of the port; the
// back ends only wait on it.

#include <atomic>
#include <functional>
#include <map>
#include <mutex>

namespace tolva {

class CancelSignal {
 public:
  CancelSignal();
  ~CancelSignal();
  CancelSignal(const CancelSignal&) = delete;
  CancelSignal& operator=(const CancelSignal&) = delete;

  void Raise();
  void Clear();
  bool Raised() const { return raised_.load(std::memory_order_acquire); }

#ifdef _WIN32
  // A manual-reset event, signalled while raised.
  void* Event() const { return event_; }
#else
  // Readable while raised: poll it beside the port.
  int WaitFd() const { return pipe_[0]; }
#endif

  // Waits that block elsewhere (a condition variable) register how to wake
  // them; Raise calls every waker. A waker must not block.
  int AddWaker(std::function<void()> wake);
  void RemoveWaker(int id);

 private:
  std::atomic<bool> raised_{false};
  std::mutex mutex_;  // orders Raise and Clear and guards wakers_; never held by a port call
  std::map<int, std::function<void()>> wakers_;
  int nextWaker_ = 0;
#ifdef _WIN32
  void* event_ = nullptr;
#else
  int pipe_[2] = {-1, -1};
#endif
};

}  // namespace tolva
