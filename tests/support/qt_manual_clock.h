#pragma once
// Virtual time for a window test on the in-process virtual cable: a manual
// clock that counts the Qt event loop's thread (the test's) as running
// except while that loop sleeps. The loop tells when it is about to sleep;
// any event it then delivers, and any bridge call queued for it, counts it as
// running again. So a device's pauses and time-outs pass as soon as the
// window has nothing left to do, and never while it still has; while it
// sleeps, by at most a second at a time.
//
// What a test does in real time while the window sleeps (a QTimer) no longer
// keeps up with the device: switch a device on through the clock
// (SwitchOnWhileUnheard below, PowerOnAfter).

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/serial/clock.h"
#include "core/serial/manual_clock.h"
#include "sim/sim_device.h"

namespace tolva::testing {

class QtManualClock : public QObject {
 public:
  QtManualClock() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    sleeps_ = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                               [this] { scope_.Clock().LoopSleeps(kSlice); }, Qt::DirectConnection);
    wakes_ = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, this,
                              [this] { scope_.Clock().LoopWakes(); }, Qt::DirectConnection);
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~QtManualClock() override {
    QCoreApplication::instance()->removeEventFilter(this);
    QObject::disconnect(sleeps_);
    QObject::disconnect(wakes_);
    scope_.Clock().LoopWakes();
  }
  QtManualClock(const QtManualClock&) = delete;
  QtManualClock& operator=(const QtManualClock&) = delete;

  ManualClock& Clock() { return scope_.Clock(); }

 protected:
  // A timer or a posted event delivered after the loop woke: it runs.
  bool eventFilter(QObject* watched, QEvent* event) override {
    scope_.Clock().LoopWakes();
    return QObject::eventFilter(watched, event);
  }

 private:
  // How far time may run on while the loop sleeps: the waits of the tests'
  // loops wake it every 20 ms of real time.
  static constexpr std::chrono::milliseconds kSlice{1000};
  ManualClockScope scope_;
  QMetaObject::Connection sleeps_;
  QMetaObject::Connection wakes_;
};

// Switches device on after firstDelayMs and again every 3 s of the clock's
// time until heard() holds, as a technician does when the program missed the
// banner (it empties its input before each look, so a banner sent at that
// moment is lost). Ends at the latest when it goes out of scope.
template <class Heard>
class SwitchOnWhileUnheard {
 public:
  SwitchOnWhileUnheard(sim::SimDevice& device, Heard heard, int firstDelayMs)
      : thread_(StartCountedThread([this, &device, heard, firstDelayMs] {
          for (int delayMs = firstDelayMs;; delayMs = kAgainAfterMs) {
            {
              std::unique_lock lock(mutex_);
              if (ClockWaitFor(changed_, lock, delayMs, [this] { return stop_; })) return;
            }
            if (heard()) return;
            device.PowerOn();
          }
        })) {}
  ~SwitchOnWhileUnheard() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
      ClockNotify(changed_);
    }
    JoinOnClock(thread_);
  }
  SwitchOnWhileUnheard(const SwitchOnWhileUnheard&) = delete;
  SwitchOnWhileUnheard& operator=(const SwitchOnWhileUnheard&) = delete;

 private:
  static constexpr int kAgainAfterMs = 3000;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace tolva::testing
