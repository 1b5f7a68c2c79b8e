#include "core/ops/shell.h"

#include <algorithm>
#include <chrono>

#include "core/ops/worker.h"

namespace tolva {

Shell::Shell(UiBridge& ui, ShellView& view) : ui_(ui), view_(view) {}

Shell::~Shell() { ShutdownWorkers(10000); }

void Shell::SetStatusText(const std::string& text) {
  std::lock_guard lock(statusLock_);
  statusMessage_ = text;
}

std::string Shell::StatusMessage() const {
  std::lock_guard lock(statusLock_);
  return statusMessage_;
}

void Shell::ShowStatusText() { view_.ShowStatusLine(StatusMessage()); }

void Shell::SetProgress(int maximum, int position) {
  progressMax_ = maximum;
  progressPosition_ = position;
}

void Shell::UpdateProgress() { view_.ShowProgressBar(progressMax_, progressPosition_); }

void Shell::StepProgress() { view_.StepProgressBar(); }

void Shell::QueueModelSwitch() { view_.QueueModelSwitch(switchModel_); }

void Shell::AddWorker(Worker* worker) {
  std::lock_guard lock(workersLock_);
  workers_.insert(worker);
}

void Shell::RemoveWorker(Worker* worker) {
  std::lock_guard lock(workersLock_);
  workers_.erase(worker);
  workersGone_.notify_all();
}

bool Shell::HasWorkers() const {
  std::lock_guard lock(workersLock_);
  return !workers_.empty();
}

bool Shell::ShutdownWorkers(int timeoutMs) {
  std::unique_lock lock(workersLock_);
  for (Worker* worker : workers_) worker->Detach();
  lock.unlock();
  // Blocking calls already waiting on the user-interface thread return at once.
  ui_.Shutdown();
  lock.lock();
  return workersGone_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return workers_.empty(); });
}

}  // namespace tolva
