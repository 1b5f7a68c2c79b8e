#pragma once
// The worker bridge on Qt's event loop: blocking calls are queued to the
// user-interface thread and awaited; after Shutdown nothing runs any more and
// waiting workers are released.

#include <QObject>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>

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
    bool done = false;
  };
  QObject* context_;
  std::mutex mutex_;
  std::condition_variable finished_;
  std::set<std::shared_ptr<Call>> pending_;
  bool shutdown_ = false;
};

}  // namespace tolva
