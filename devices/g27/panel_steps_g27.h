#pragma once
// The panel steps the G27-family operations run on the user-interface thread
// (through Sync). The panel implements them; the command-line front end and
// the tests supply their own.

#include "core/ops/modem_operation.h"
#include "devices/g27/settings_g27.h"

namespace tolva::g27 {

class G27PanelSteps : public ModemPanelSteps {
 public:
  virtual void ClearPortControls() = 0;
  // The record read so far becomes the panel's CurrentSettings.
  virtual void SetCurrentSettings(const TSettingsG27& settings) = 0;
  virtual void LockPortLists(int port) = 0;
  virtual void UnlockPortLists(int port) = 0;
  virtual void ShowPortSettings(int port) = 0;
  // The end of a read: CurrentSettings, FirmwareState, all change flags
  // cleared, then FillPanel.
  virtual void TakeReadResult(const TSettingsG27& settings, int firmwareState) = 0;
};

}  // namespace tolva::g27
