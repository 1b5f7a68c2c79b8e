#pragma once
// The common face of the seven settings panels, as the main window uses them.

#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "core/link/model_codes.h"
#include "core/ops/worker_slot.h"
#include "gui/panel_host.h"

namespace tolva {

class DevicePanel : public QWidget {
  Q_OBJECT
 public:
  DevicePanel(PanelHost& host, QWidget* parent) : QWidget(parent), host_(host) {}

  // Forget the last read and clear the panel.
  virtual void ResetPanel() = 0;
  // Enable or disable the controls that need a port (lists and read button).
  virtual void EnableControls() {}
  virtual void DisableControls() {}
  // With a running worker: Stopped := force, remember the continuation, ask the
  // worker to end and return true; otherwise false. The continuation runs once
  // when that worker has ended.
  virtual bool StopWorker(bool force, std::function<void()> continuation) {
    (void)force;
    (void)continuation;
    return false;
  }
  // Whether an operation of this panel is running.
  virtual bool HasWorker() const { return false; }
  // The question to ask before closing the program while this panel writes to
  // its device (the same for every family); "" when no write runs.
  QString CloseQuestion() const;
  virtual void ClearChangeMarks() {}
  // The preparation a model of this panel needs when it is chosen in the menu.
  virtual void PrepareForModel(Model model) { (void)model; }
  // Starts the panel's read without waiting for the ready banner (the
  // automatic model switch); panels that cannot do that ignore it.
  virtual void StartReadWithoutBannerWait() {}
  // A meter preset was added to the table: append its name to the meter lists.
  virtual void AppendMeterName(const std::string& name) { (void)name; }

 protected:
  // What closing the program does to a write: the modem families' writes run
  // on to their save (and the adapter's settle), the others are ended at once.
  enum class WriteOnClose { RunsToEnd, EndsAtOnce };
  // The operations of slot that change the device (isWrite picks them among
  // the slot's operations; all of them when empty): closing asks first.
  void WatchWrites(const WorkerSlot& slot, WriteOnClose onClose,
                   std::function<bool(const Worker*)> isWrite = nullptr);

  // The panels' BeginOperation / EndOperation: the box holding the panel's
  // buttons is disabled and the window's menus locked while an operation runs.
  void LockForOperation(QWidget* mainBox) {
    mainBox->setEnabled(false);
    host_.LockControls();
  }
  void UnlockAfterOperation(QWidget* mainBox) {
    mainBox->setEnabled(true);
    host_.UnlockControls();
  }
  // How a panel's button starts an operation, once the panel is cleared and
  // locked for it: a living operation of the panel is stopped first (force:
  // without waiting for its answer, as the automatic model switch does) and
  // the handler runs again once it has ended; otherwise make's worker goes
  // into slot and starts. With waitDialog the restart dialog is shown (modal)
  // while the worker awaits the device's banner.
  enum class WaitDialog { None, Shown };
  void StartOperation(WorkerSlot& slot, bool force, std::function<void()> handler,
                      const std::function<Worker*()>& make, WaitDialog waitDialog = WaitDialog::None);

  // A handler to run again once the running operation has ended, unless the
  // window is closing by then.
  std::function<void()> Repeat(std::function<void()> handler) {
    return [this, handler = std::move(handler)] {
      if (!host_.ClosingDown()) handler();
    };
  }

  PanelHost& host_;

 private:
  struct WatchedWrites {
    const WorkerSlot* slot;
    WriteOnClose onClose;
    std::function<bool(const Worker*)> isWrite;
  };
  std::vector<WatchedWrites> writes_;
};

}  // namespace tolva
