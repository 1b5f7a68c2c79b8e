#pragma once
// A panel's hold on its running worker: StopWorker and OnWorkerDone of the
// panels, and what the reboot-wait dialog uses to end a waiting worker.
// Used on the user-interface thread only.

#include <functional>
#include <memory>
#include <vector>

#include "core/ops/worker.h"

namespace tolva {

class WorkerSlot {
 public:
  WorkerSlot() = default;
  WorkerSlot(const WorkerSlot&) = delete;
  WorkerSlot& operator=(const WorkerSlot&) = delete;
  // A worker still held loses its end notification (it would reach this slot).
  ~WorkerSlot();

  // Holds the worker (before it is started) and binds its end notification to
  // OnWorkerDone; extra runs first (the panel's own end handling). The slot
  // shares the worker, so what it holds is never freed under it.
  void Attach(Worker* worker, std::function<void()> extra = {});
  Worker* Current() const { return worker_.get(); }
  bool Running() const { return worker_ != nullptr; }

  // With a running worker: Stopped := true when forced, remember the
  // continuation, ask the worker to terminate, true. Otherwise false and
  // nothing happens. Continuations remembered earlier are kept: at the end
  // each runs once, in the order they were given.
  bool StopWorker(bool force, std::function<void()> continuation);
  // With a running worker: remember the continuation without asking the worker
  // to end (an operation that must run to its end), true; otherwise false.
  bool WhenEnded(std::function<void()> continuation);
  // The terminate request alone (the reboot-wait dialog, a panel's stop button).
  void Terminate();

  // The end notification: forget the worker, run the continuations once.
  void OnWorkerDone();

 private:
  std::shared_ptr<Worker> worker_;
  std::vector<std::function<void()>> continuations_;
};

}  // namespace tolva
