#pragma once
// The part of the main window that workers use: the serial link, the status
// text and progress handed over to the window, the selected model and the
// automatic model switch. The window itself (GUI or console) implements
// ShellView and supplies the UiBridge.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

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
  // The banner wait is over (the banner came, or the wait failed): a window
  // closes its reboot-wait dialog without ending the worker.
  virtual void EndBannerWait() {}
};

class Shell {
 public:
  Shell(UiBridge& ui, ShellView& view);
  ~Shell();

  SerialLink& Link() { return link_; }
  UiBridge& Ui() { return ui_; }
  ShellView& View() { return view_; }

  // Status and progress hand-over (Set* on any thread, the rest on the UI thread).
  // The detail (the reason behind the line) is cleared by every new line.
  void SetStatusText(const std::string& text, const std::string& detail = {});
  std::string StatusMessage() const;
  std::string StatusDetail() const;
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

  // Live workers: registered by Worker::Start (false once shut down: the
  // worker must end at once), forgotten when their body has ended, counted
  // until their thread has let go of everything.
  bool AddWorker(Worker* worker);
  void ForgetWorker(Worker* worker);
  void ThreadEnded();
  // Whether a worker thread is still running.
  bool HasWorkers() const;
  // Asks every live worker to end (its exchange interrupted): normally, or
  // silently (forced: neither window nor port is touched). User-interface thread.
  void TerminateWorkers();
  void EndWorkersSilently();
  // Runs fn on the user-interface thread once no worker thread runs (at once,
  // queued, when none does). Dropped after ShutdownWorkers.
  void WhenWorkersEnded(std::function<void()> fn);
  // For closing the program: ends every worker silently, shuts the bridge and
  // waits until every worker thread has ended, however long that takes: the
  // link, the shell and what the workers use must outlive them. True when
  // they had ended within graceMs.
  bool ShutdownWorkers(int graceMs = 10000);

 private:
  UiBridge& ui_;
  ShellView& view_;
  SerialLink link_;
  mutable std::mutex statusLock_;  // StatusLock; also guards the progress hand-over
  std::string statusMessage_;
  std::string statusDetail_;
  int progressMax_ = 0;
  int progressPosition_ = 0;
  std::atomic<Model> selectedModel_{Model::Enfora1318};
  std::atomic<int> switchModel_{0};
  DefaultProfileRecord profile_;
  mutable std::mutex workersLock_;
  std::condition_variable workersGone_;
  std::set<Worker*> workers_;  // not yet ended: shutdown reaches them
  int threads_ = 0;            // worker threads still running
  bool shutDown_ = false;
  std::vector<std::function<void()>> whenIdle_;
};

}  // namespace tolva
