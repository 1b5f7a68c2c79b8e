#include "core/ops/worker_slot.h"

#include <utility>

namespace tolva {

WorkerSlot::~WorkerSlot() {
  // The notification is read on this same (user-interface) thread.
  if (worker_) worker_->onDone = nullptr;
}

void WorkerSlot::Attach(Worker* worker, std::function<void()> extra) {
  worker_ = worker->Share();
  worker->onDone = [this, worker, extra = std::move(extra)] {
    // A worker counts as ended before its notification arrives, so a new
    // operation may already hold the slot: this one's end must not free it.
    if (worker_.get() != worker) return;
    if (extra) extra();
    OnWorkerDone();
  };
}

bool WorkerSlot::StopWorker(bool force, std::function<void()> continuation) {
  if (!worker_) return false;
  // A forced stop is never lowered again by a later, ordinary request.
  if (force) worker_->Stopped = true;
  if (continuation) continuations_.push_back(std::move(continuation));
  worker_->Terminate();
  return true;
}

bool WorkerSlot::WhenEnded(std::function<void()> continuation) {
  if (!worker_) return false;
  if (continuation) continuations_.push_back(std::move(continuation));
  return true;
}

void WorkerSlot::Terminate() {
  if (worker_) worker_->Terminate();
}

void WorkerSlot::OnWorkerDone() {
  worker_.reset();
  auto continuations = std::move(continuations_);
  continuations_.clear();
  for (auto& continuation : continuations) continuation();
}

}  // namespace tolva
