#pragma once
// The panel steps the G27X operations run on the user-interface thread
// (through Sync). The panel implements them; the command line and the tests
// supply their own.

#include "core/ops/modem_operation.h"
#include "devices/g27x/settings_g27x.h"

namespace tolva::g27x {

class G27XPanelSteps : public ModemPanelSteps {
 public:
  virtual void ClearPortControls() = 0;
  // After a failed write: writing stays possible (the changes are still marked as such).
  virtual void EnableWrite() = 0;
  // The record read so far becomes the panel's CurrentSettings.
  virtual void SetCurrentSettings(const TSettingsG27X& settings) = 0;
  virtual void LockPortLists(int port) = 0;
  virtual void UnlockPortLists(int port) = 0;
  virtual void ShowPortSettings(int port) = 0;
  // The end of a read: CurrentSettings, all change flags cleared, FillPanel;
  // the firmware its password masking went by, for the panel's next read.
  virtual void TakeReadResult(const TSettingsG27X& settings, const VersionNumbers& firmware) = 0;
};

}  // namespace tolva::g27x
