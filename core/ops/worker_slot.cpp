#include "core/ops/worker_slot.h"

#include <utility>

namespace tolva {

void WorkerSlot::Attach(Worker* worker, std::function<void()> extra) {
  worker_ = worker;
  worker->onDone = [this, extra = std::move(extra)] {
    if (extra) extra();
    OnWorkerDone();
  };
}

bool WorkerSlot::StopWorker(bool force, std::function<void()> continuation) {
  if (worker_ == nullptr) return false;
  // A forced stop is never lowered again by a later, ordinary request.
  if (force) worker_->Stopped = true;
  continuation_ = std::move(continuation);
  worker_->Terminate();
  return true;
}

void WorkerSlot::OnWorkerDone() {
  worker_ = nullptr;
  auto continuation = std::move(continuation_);
  continuation_ = nullptr;
  if (continuation) continuation();
}

}  // namespace tolva
