#pragma once
// What a console operation asks of the console panel. Called only on the
// user-interface thread (through Sync, or queued for ReopenAbonentDialog).

#include "devices/d246/config_d246.h"

namespace tolva::d246 {

class ConsolePanelSteps {
 public:
  virtual ~ConsolePanelSteps() = default;
  // Config := the operation's record.
  virtual void StoreConfig(const TConfigD246& config) = 0;
  virtual void FillPanel() = 0;
  virtual void ShowSysLog() = 0;
  virtual void EndOperation() = 0;
  virtual void ReopenAbonentDialog() = 0;
};

}  // namespace tolva::d246
