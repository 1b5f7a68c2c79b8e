#pragma once
// The common face of the seven settings panels, as the main window uses them.

#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "core/link/model_codes.h"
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
  // The question to ask before closing the program ends the running operation
  // halfway (the device left half-set); "" when closing may simply end it.
  virtual QString CloseQuestion() const { return {}; }
  virtual void ClearChangeMarks() {}
  // The preparation a model of this panel needs when it is chosen in the menu.
  virtual void PrepareForModel(Model model) { (void)model; }
  // Starts the panel's read without waiting for the ready banner (the
  // automatic model switch); panels that cannot do that ignore it.
  virtual void StartReadWithoutBannerWait() {}
  // A meter preset was added to the table: append its name to the meter lists.
  virtual void AppendMeterName(const std::string& name) { (void)name; }

 protected:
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
  // A handler to run again once the running operation has ended, unless the
  // window is closing by then.
  std::function<void()> Repeat(std::function<void()> handler) {
    return [this, handler = std::move(handler)] {
      if (!host_.ClosingDown()) handler();
    };
  }

  PanelHost& host_;
};

}  // namespace tolva
