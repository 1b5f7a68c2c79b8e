#pragma once
// For panel tests: a stand-in for the main window that records the status
// lines it is shown, with a real Qt bridge, shell and reboot-wait dialog, and
// a wait that runs the Qt event loop until a condition holds.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "gui/panel_host.h"
#include "core/ops/shell.h"
#include "gui/qt_ui_bridge.h"
#include "gui/write_set_wait.h"

namespace tolva::testing {

// Runs the Qt event loop until pred holds (a timer wakes it to look again).
// The loop sleeps between events: processEvents with a time limit never
// blocks, and a loop that never sleeps would hold a manual clock's time.
inline bool RunQtUntil(const std::function<bool()>& pred, int timeoutMs) {
  QElapsedTimer elapsed;
  elapsed.start();
  QTimer wake;
  wake.start(20);
  while (!pred()) {
    if (elapsed.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

// RunQtUntil as a loop object, for helpers written against any event loop.
struct QtLoop {
  template <class Pred>
  bool RunUntil(Pred pred, int timeoutMs) {
    return RunQtUntil(pred, timeoutMs);
  }
};

class StandInWindow : public PanelHost, public ShellView {
 public:
  StandInWindow() : bridge_(&context_), shell_(bridge_, *this) {}
  ~StandInWindow() override { shell_.ShutdownWorkers(5000); }

  Shell& GetShell() override { return shell_; }
  TfWriteSetWait& WaitDialog() override { return dialog_; }
  void LockControls() override { locked = true; }
  void UnlockControls() override { locked = false; }
  QString AskOpenSettingsFile() override { return openPath; }
  QString AskSaveSettingsFile() override { return savePath; }
  void ShowEndlessProgress() override {}

  void ShowStatusLine(const std::string& text) override { statuses.push_back(text); }
  void ShowProgressBar(int, int) override {}
  void StepProgressBar() override {}
  void QueueModelSwitch(int bannerCode) override { switchedTo = bannerCode; }
  void EndBannerWait() override { dialog_.CloseWaitDialog(); }

  std::string LastStatus() const { return statuses.empty() ? std::string() : statuses.back(); }
  bool Showed(const std::string& text) const {
    return std::find(statuses.begin(), statuses.end(), text) != statuses.end();
  }
  bool locked = false;
  std::vector<std::string> statuses;
  QString openPath;  // what the file dialogs would give
  QString savePath;
  int switchedTo = -1;  // the banner code of a model switch the panel asked for

 private:
  QObject context_;
  QtUiBridge bridge_;
  Shell shell_;
  TfWriteSetWait dialog_;
};

}  // namespace tolva::testing
