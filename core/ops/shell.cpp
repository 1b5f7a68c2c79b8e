/*
 * Holds what workers and the window share. The status line, its detail and the progress values are
 * written under statusLock_ from any thread, then copied out before the view is called. The set
 * and count of live workers are kept under workersLock_. A worker is added and counted when it
 * starts, forgotten when its body ends, and uncounted by ThreadEnded. When the count reaches zero,
 * the callbacks queued by WhenWorkersEnded are posted and workersGone_ is notified;
 * ShutdownWorkers waits on that signal.
 */
#include "core/ops/shell.h"

#include <chrono>

#include "core/ops/worker.h"
#include "core/serial/clock.h"

namespace tolva {

namespace {
// The length of each further wait round after the grace period.
constexpr int kShutdownRoundMs = 500;
}

Shell::Shell(UiBridge& ui, ShellView& view) : ui_(ui), view_(view) {}

Shell::~Shell() { ShutdownWorkers(); }

void Shell::SetStatusText(const std::string& text, const std::string& detail) {
  std::lock_guard lock(statusLock_);
  statusMessage_ = text;
  statusDetail_ = detail;
}

std::string Shell::StatusMessage() const {
  std::lock_guard lock(statusLock_);
  return statusMessage_;
}

std::string Shell::StatusDetail() const {
  std::lock_guard lock(statusLock_);
  return statusDetail_;
}

void Shell::ShowStatusText() {
  std::string message;
  std::string detail;
  {
    std::lock_guard lock(statusLock_);
    message = statusMessage_;
    detail = statusDetail_;
  }
  // The view is called outside the lock, so a worker's Set* call is never held up while the window
  // draws.
  view_.ShowStatusLine(message);
  view_.ShowStatusDetail(detail);
}

void Shell::SetProgress(int maximum, int position) {
  std::lock_guard lock(statusLock_);
  progressMax_ = maximum;
  progressPosition_ = position;
}

void Shell::UpdateProgress() {
  int maximum = 0;
  int position = 0;
  {
    std::lock_guard lock(statusLock_);
    maximum = progressMax_;
    position = progressPosition_;
  }
  view_.ShowProgressBar(maximum, position);
}

void Shell::StepProgress() { view_.StepProgressBar(); }

void Shell::QueueModelSwitch() { view_.QueueModelSwitch(switchModel_); }

bool Shell::AddWorker(Worker* worker) {
  std::lock_guard lock(workersLock_);
  workers_.insert(worker);
  // The worker is counted even when the shell refuses it: its thread still runs and still calls
  // ThreadEnded, which balances the count.
  ++threads_;
  return !shutDown_;
}

void Shell::ForgetWorker(Worker* worker) {
  std::lock_guard lock(workersLock_);
  workers_.erase(worker);
}

void Shell::ThreadEnded() {
  std::lock_guard lock(workersLock_);
  --threads_;
  if (threads_ == 0) {
    // Queued while the lock still keeps the shell (and the bridge) alive.
    for (auto& fn : whenIdle_) ui_.Post(std::move(fn));
    whenIdle_.clear();
  }
  ClockNotify(workersGone_);
}

bool Shell::HasWorkers() const {
  std::lock_guard lock(workersLock_);
  return threads_ > 0;
}

void Shell::TerminateWorkers() {
  std::lock_guard lock(workersLock_);
  for (Worker* worker : workers_) worker->Terminate();
}

void Shell::EndWorkersSilently() {
  std::lock_guard lock(workersLock_);
  for (Worker* worker : workers_) worker->Detach();
}

void Shell::WhenWorkersEnded(std::function<void()> fn) {
  std::lock_guard lock(workersLock_);
  if (shutDown_) return;
  // With no worker thread running, fn is posted at once instead of being kept.
  if (threads_ == 0) {
    ui_.Post(std::move(fn));
    return;
  }
  whenIdle_.push_back(std::move(fn));
}

bool Shell::ShutdownWorkers(int graceMs) {
  {
    std::lock_guard lock(workersLock_);
    shutDown_ = true;
    // Callbacks that were waiting are dropped, so none runs during or after closing.
    whenIdle_.clear();
  }
  EndWorkersSilently();
  // Blocking calls already waiting on the user-interface thread return at once.
  ui_.Shutdown();
  std::unique_lock lock(workersLock_);
  // Returns true when the count reached zero within graceMs.
  if (ClockWaitFor(workersGone_, lock, graceMs, [this] { return threads_ == 0; })) return true;
  // Never free what a worker still uses: wait on, asking again now and then.
  while (threads_ > 0) {
    // Each round detaches every worker that is still registered, then waits again.
    for (Worker* worker : workers_) worker->Detach();
    ClockWaitFor(workersGone_, lock, kShutdownRoundMs, [this] { return threads_ == 0; });
  }
  return false;
}

}  // namespace tolva
