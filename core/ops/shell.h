#pragma once
// The part of the main window that workers use: the serial link, the status
// text and progress handed over to the window, the selected model and the
// automatic model switch. The window itself (GUI or console) implements
// ShellView and supplies the UiBridge.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>

#include "core/link/model_codes.h"
#include "core/settings/default_profile.h"
#include "core/link/serial_link.h"
#include "core/ops/ui_bridge.h"

namespace tolva {

class Worker;

// What the window shows; every call comes on the user-interface thread.
class ShellView {
 public:
  virtual ~ShellView() = default;
  virtual void ShowStatusLine(const std::string& text) = 0;
  // The reason behind the last status line (an OS error's code and text),
  // empty to clear; shown beside the status line, never in place of it.
  virtual void ShowStatusDetail(const std::string& detail) { (void)detail; }
  // (0, 0) endless activity; otherwise position clipped to maximum.
  virtual void ShowProgressBar(int maximum, int position) = 0;
  virtual void StepProgressBar() = 0;
  virtual void QueueModelSwitch(int bannerCode) = 0;
  virtual void CloseWaitDialog() = 0;
};

class Shell {
 public:
  Shell(UiBridge& ui, ShellView& view);
  ~Shell();

  SerialLink& Link() { return link_; }
  UiBridge& Ui() { return ui_; }
  ShellView& View() { return view_; }

  // Status and progress hand-over (Set* on any thread, the rest on the UI thread).
  void SetStatusText(const std::string& text);
  std::string StatusMessage() const;
  void ShowStatusText();
  void SetProgress(int maximum, int position);
  void UpdateProgress();
  void StepProgress();

  Model SelectedModel() const { return selectedModel_; }
  void SetSelectedModel(Model model) { selectedModel_ = model; }
  int SwitchModel() const { return switchModel_; }
  void SetSwitchModel(int code) { switchModel_ = code; }
  void QueueModelSwitch();  // UI thread

  const DefaultProfileRecord& Profile() const { return profile_; }
  void SetProfile(const DefaultProfileRecord& profile) { profile_ = profile; }

  // Live workers: registered by Worker::Start, removed when their thread ends.
  void AddWorker(Worker* worker);
  void RemoveWorker(Worker* worker);
  bool HasWorkers() const;
  // Forces every live worker to end silently, shuts the bridge and waits (up
  // to timeoutMs) until their threads are gone. For closing the program.
  bool ShutdownWorkers(int timeoutMs);

 private:
  UiBridge& ui_;
  ShellView& view_;
  SerialLink link_;
  mutable std::mutex statusLock_;  // StatusLock
  std::string statusMessage_;
  int progressMax_ = 0;
  int progressPosition_ = 0;
  std::atomic<Model> selectedModel_{Model::Enfora1318};
  std::atomic<int> switchModel_{0};
  DefaultProfileRecord profile_;
  mutable std::mutex workersLock_;
  std::condition_variable workersGone_;
  std::set<Worker*> workers_;
};

}  // namespace tolva
