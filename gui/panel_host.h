#pragma once
// What a settings panel needs from the main window.

#include <QString>

namespace tolva {

class Shell;
class BannerWaitDialog;

class PanelHost {
 public:
  virtual ~PanelHost() = default;
  virtual Shell& GetShell() = 0;
  virtual BannerWaitDialog& WaitDialog() = 0;
  // Disable the menus and start the elapsed time / undo that.
  virtual void LockControls() = 0;
  virtual void UnlockControls() = 0;
  // The window's settings-file dialogs ("*.ini"); empty when cancelled.
  virtual QString AskOpenSettingsFile() = 0;
  virtual QString AskSaveSettingsFile() = 0;
  // Shows the endless-activity progress bar at once (before a worker starts).
  virtual void ShowEndlessProgress() = 0;
  // The window is closing: nothing new may start any more.
  virtual bool ClosingDown() const { return false; }
};

}  // namespace tolva
