/*
 * Keeps the write slots a panel registered and answers the close question from them, and starts a
 * panel operation either by deferring to the one still running or by attaching and starting a new
 * worker.
 */
#include "gui/device_panel.h"

#include "gui/banner_wait_dialog.h"

namespace tolva {

namespace {
constexpr const char* kEndsWriteQuestion = "Идёт запись настроек. Прервать запись и закрыть программу?";
constexpr const char* kAfterWriteQuestion = "Идёт запись настроек. Закрыть программу после окончания записи?";
}  // namespace

void DevicePanel::WatchWrites(const WorkerSlot& slot, WriteOnClose onClose,
                              std::function<bool(const Worker*)> isWrite) {
  writes_.push_back({&slot, onClose, std::move(isWrite)});
}

QString DevicePanel::CloseQuestion() const {
  for (const WatchedWrites& watched : writes_) {
    const Worker* running = watched.slot->Current();
    // Registration order decides: the first slot whose running worker passes isWrite (or that has
    // no isWrite) gives the question.
    if (running == nullptr || (watched.isWrite && !watched.isWrite(running))) continue;
    return QString::fromUtf8(watched.onClose == WriteOnClose::RunsToEnd ? kAfterWriteQuestion : kEndsWriteQuestion);
  }
  return {};
}

void DevicePanel::StartOperation(WorkerSlot& slot, bool force, std::function<void()> handler,
                                 const std::function<Worker*()>& make, WaitDialog waitDialog) {
  // When StopWorker takes the continuation, nothing starts now; Repeat runs the handler again once
  // the old worker has ended.
  if (StopWorker(force, Repeat(std::move(handler)))) return;
  Worker* worker = make();
  slot.Attach(worker);
  worker->Start();
  // The endless bar and the disabled panel are painted by the event loop the
  // dialog runs.
  if (waitDialog == WaitDialog::Shown) host_.WaitDialog().ShowModalFor(&slot);
}

}  // namespace tolva
