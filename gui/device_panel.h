#pragma once
// The common face of the seven settings panels, as the main window uses them.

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
  virtual void ClearChangeMarks() {}
  // The preparation a model of this panel needs when it is chosen in the menu.
  virtual void PrepareForModel(Model model) { (void)model; }
  // Starts the panel's read without waiting for the ready banner (the
  // automatic model switch); panels that cannot do that ignore it.
  virtual void bReadSetAsyncClick() {}
  // A meter preset was added to the table: append its name to the meter lists.
  virtual void AppendMeterName(const std::string& name) { (void)name; }

 protected:
  PanelHost& host_;
};

}  // namespace tolva
