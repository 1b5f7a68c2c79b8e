#pragma once
// TReadConfG27newThread: reads the whole configuration of a G27, G27Nano or
// H48 into a TSettingsG27, fills the panel, then keeps the modem in its
// configuration mode by sending "AT" every second until asked to end.

#include "devices/g27/panel_steps_g27.h"
#include "devices/g27/settings_g27.h"
#include "core/ops/modem_operation.h"

namespace tolva::g27 {

using ReadOptions = ModemReadOptions;

class TReadConfG27newThread : public ModemOperation {
 public:
  TReadConfG27newThread(Shell& shell, G27PanelSteps& panel, ReadOptions options = {});

  // The record of the last successful read (for the command line, after the end).
  const TSettingsG27& Result() const { return record_; }

 protected:
  TReadConfG27newThread(Shell& shell, G27PanelSteps& panel, std::string errorPrefix);

  void Execute() override;
  ModelCheck CheckModel(int detectedModel) override;
  void BeginSteps() override;
  // Secrets never reach a status line (also the error of a failed command).
  std::string CommandForStatus(const std::string& command) const override;

  G27PanelSteps& panel_;

 private:
  // Sends a mandatory query and picks group 1 of expression into value.
  void Query(const std::string& command, const std::string& expression, std::string& value);
  bool ReadVersion();
  void ReadPort(int port);
  bool NewFirmware() const;

  TSettingsG27 record_;
  int banner_ = 0;
  int firmwareState_ = 0;
};


}  // namespace tolva::g27
