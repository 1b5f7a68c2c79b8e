#include "gui/qt_ui_bridge.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace tolva {

QtUiBridge::QtUiBridge(QObject* context) : context_(context) {}

QtUiBridge::~QtUiBridge() { Shutdown(); }

void QtUiBridge::RunBlocking(const std::function<void()>& fn) {
  if (QThread::currentThread() == context_->thread()) {
    if (!shutdown_) fn();
    return;
  }
  auto call = std::make_shared<Call>();
  {
    std::lock_guard lock(mutex_);
    if (shutdown_) return;
    pending_.insert(call);
  }
  QMetaObject::invokeMethod(
      context_,
      [this, call, fn] {
        {
          std::lock_guard lock(mutex_);
          if (shutdown_ || call->done) return;
        }
        fn();
        std::lock_guard lock(mutex_);
        call->done = true;
        pending_.erase(call);
        finished_.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [&] { return call->done; });
}

bool QtUiBridge::Post(std::function<void()> fn) {
  {
    std::lock_guard lock(mutex_);
    if (shutdown_) return false;
  }
  QMetaObject::invokeMethod(
      context_,
      [this, fn = std::move(fn)] {
        {
          std::lock_guard lock(mutex_);
          if (shutdown_) return;
        }
        fn();
      },
      Qt::QueuedConnection);
  return true;
}

void QtUiBridge::Shutdown() {
  std::lock_guard lock(mutex_);
  shutdown_ = true;
  for (const auto& call : pending_) call->done = true;
  pending_.clear();
  finished_.notify_all();
}

}  // namespace tolva
