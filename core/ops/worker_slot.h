#pragma once
// A panel's hold on its running worker: StopWorker and OnWorkerDone of the
// panels, and what the reboot-wait dialog uses to end a waiting worker.
// Used on the user-interface thread only.

#include <functional>

#include "core/ops/worker.h"

namespace tolva {

class WorkerSlot {
 public:
  // Keeps the worker and binds its end notification to OnWorkerDone; extra
  // runs first (the panel's own end handling).
  void Attach(Worker* worker, std::function<void()> extra = {});
  Worker* Current() const { return worker_; }
  bool Running() const { return worker_ != nullptr; }

  // With a running worker: Stopped := true when forced, remember the continuation, ask
  // the worker to terminate, true. Otherwise false and nothing happens.
  bool StopWorker(bool force, std::function<void()> continuation);

  // The end notification: forget the worker, run the continuation once.
  void OnWorkerDone();

 private:
  Worker* worker_ = nullptr;
  std::function<void()> continuation_;
};

}  // namespace tolva
