#pragma once
// The worker bridge on Qt's event loop. Calls from workers wait in the bridge's
// own queue, guarded by its own mutex; Qt only wakes the user-interface thread
// (one posted event per call), so every hand-over of a call and of what it
// captured goes through a lock that race detectors can see. Blocking calls are
// awaited; after Shutdown nothing runs any more and waiting workers are released.

#include <QObject>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "core/ops/ui_bridge.h"

namespace tolva {

class QtUiBridge : public UiBridge {
 public:
  // context: an object living on the user-interface thread.
  explicit QtUiBridge(QObject* context);
  ~QtUiBridge() override;
  void RunBlocking(const std::function<void()>& fn) override;
  bool Post(std::function<void()> fn) override;
  void Shutdown() override;

 private:
  struct Call {
    std::function<void()> fn;
    bool* done = nullptr;  // a blocking caller's flag, guarded by mutex_
  };
  // Queues a call and wakes the user-interface thread; false after Shutdown.
  bool Enqueue(Call call);
  // On the user-interface thread: runs the oldest queued call.
  void RunOne();

  std::unique_ptr<QObject> waker_;
  std::mutex mutex_;
  std::condition_variable finished_;
  std::deque<Call> queue_;
  bool shutdown_ = false;
};

}  // namespace tolva
