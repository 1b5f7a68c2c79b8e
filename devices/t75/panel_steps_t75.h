#pragma once
// The panel steps the T75 operations run on the user-interface thread
// (through Sync). The panel implements them; the command-line front end and
// the tests supply their own.

#include "devices/t75/settings_t75.h"

namespace tolva::t75 {

class T75PanelSteps {
 public:
  virtual ~T75PanelSteps() = default;
  // The start of a read: EditedSettings back at the defaults.
  virtual void ResetEditedSettings() = 0;
  virtual void BeginOperation() = 0;
  virtual void EndOperation() = 0;
  virtual void DisableWrite() = 0;
  // The port read so far: CurrentSettings := settings, UnlockPortLists, ShowPortSettings.
  virtual void TakePortSettings(const TSettingsT75& settings) = 0;
  // The end of a read: CurrentSettings := settings, change flags cleared, FillPanel.
  virtual void TakeReadResult(const TSettingsT75& settings) = 0;
  virtual void DisablePortBox() = 0;
  virtual void DisableNetworkBox() = 0;
  virtual void ClearChangeMarks() = 0;
};

}  // namespace tolva::t75
