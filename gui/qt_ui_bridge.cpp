#include "gui/qt_ui_bridge.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <mutex>

#include "core/serial/manual_clock.h"

namespace tolva {

namespace {

// Qt allocates, delivers and frees the wake events itself; they carry nothing.
const QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Qt hands a posted event from one thread to another under its own futex-based
// lock, which race detectors cannot see. The waker creates its wake events under
// a lock of its own and takes that lock again before it reads an event, so the
// hand-over is ordered by a lock they do see.
class Waker : public QObject {
 public:
  explicit Waker(std::function<void()> onWake) : onWake_(std::move(onWake)) {}
  void Wake() {
    std::lock_guard lock(mutex_);
    QCoreApplication::postEvent(this, new QEvent(kWakeEvent));
  }
  bool event(QEvent* event) override {
    { std::lock_guard lock(mutex_); }
    if (event->type() != kWakeEvent) return QObject::event(event);
    onWake_();
    return true;
  }

 private:
  std::mutex mutex_;
  std::function<void()> onWake_;
};

}  // namespace

QtUiBridge::QtUiBridge(QObject* context) : waker_(std::make_unique<Waker>([this] { RunOne(); })) {
  waker_->moveToThread(context->thread());
}

QtUiBridge::~QtUiBridge() {
  Shutdown();
  // Deleting the waker drops its wake events still queued; off its thread it
  // must be deleted there.
  if (QThread::currentThread() != waker_->thread()) waker_.release()->deleteLater();
}

bool QtUiBridge::Enqueue(Call call) {
  std::lock_guard lock(mutex_);
  if (shutdown_) return false;
  queue_.push_back(std::move(call));
  // On a test's manual clock the window's loop counts as running from here,
  // not from when Qt wakes it.
  LoopWorkQueued();
  // Under the lock, so that Shutdown and the destructor cannot come between.
  static_cast<Waker*>(waker_.get())->Wake();
  return true;
}

void QtUiBridge::RunOne() {
  Call call;
  {
    std::lock_guard lock(mutex_);
    if (shutdown_ || queue_.empty()) return;
    call = std::move(queue_.front());
    queue_.pop_front();
  }
  call.fn();
  if (call.done) {
    std::lock_guard lock(mutex_);
    *call.done = true;
    finished_.notify_all();
  }
}

void QtUiBridge::RunBlocking(const std::function<void()>& fn) {
  if (QThread::currentThread() == waker_->thread()) {
    bool stopped;
    {
      std::lock_guard lock(mutex_);
      stopped = shutdown_;
    }
    if (!stopped) fn();
    return;
  }
  bool done = false;
  if (!Enqueue(Call{fn, &done})) return;
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [&] { return done; });
}

bool QtUiBridge::Post(std::function<void()> fn) { return Enqueue(Call{std::move(fn), nullptr}); }

void QtUiBridge::Shutdown() {
  std::lock_guard lock(mutex_);
  shutdown_ = true;
  for (Call& call : queue_) {
    if (call.done) *call.done = true;
  }
  queue_.clear();
  finished_.notify_all();
}

}  // namespace tolva
