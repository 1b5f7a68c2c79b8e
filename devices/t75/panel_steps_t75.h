#pragma once
// The panel steps the T75 operations run on the user-interface thread
// (through Sync). The panel implements them; the command-line front end and
// the tests supply their own.

#include "core/ops/modem_operation.h"
#include "devices/t75/settings_t75.h"

namespace tolva::t75 {

class T75PanelSteps : public ModemPanelSteps {
 public:
  // The start of a read: EditedSettings back at the defaults.
  virtual void ResetEditedSettings() = 0;
  // The port read so far: CurrentSettings := settings, UnlockPortLists, ShowPortSettings.
  virtual void TakePortSettings(const TSettingsT75& settings) = 0;
  // The end of a read: CurrentSettings := settings, change flags cleared, FillPanel.
  virtual void TakeReadResult(const TSettingsT75& settings) = 0;
};

}  // namespace tolva::t75
