#pragma once
// The panel steps the ASSV030 operations run on the user-interface thread
// (through Sync). The panel implements them; the command-line front end and
// the tests supply their own.

#include "core/ops/modem_operation.h"
#include "devices/assv030/settings_assv030.h"

namespace tolva::assv030 {

class Assv030PanelSteps : public ModemPanelSteps {
 public:
  // The start of a read: EditedSettings and CurrentSettings back at the defaults.
  virtual void ResetRecords() = 0;
  // The port read: CurrentSettings := settings, the port lists locked (a
  // preset matched) or unlocked, ShowPortSettings.
  virtual void TakePortSettings(const TSettingsASSV30& settings, bool presetMatched) = 0;
  // The end of a read: CurrentSettings := settings, change flags cleared, FillPanel.
  virtual void TakeReadResult(const TSettingsASSV30& settings) = 0;
};

}  // namespace tolva::assv030
