#pragma once
// TReadConfG27XThread: reads the whole configuration of a G27X into a
// TSettingsG27X, fills the panel, then keeps the modem in its configuration
// mode by sending "AT" every second until asked to end.

#include "core/ops/modem_operation.h"
#include "devices/g27x/panel_steps_g27x.h"
#include "devices/g27x/settings_g27x.h"

namespace tolva::g27x {

using ReadOptions = ModemReadOptions;

class TReadConfG27XThread : public ModemOperation {
 public:
  // firmware: what the panel's previous read went by; a version answer
  // without well-formed numbers keeps it.
  TReadConfG27XThread(Shell& shell, G27XPanelSteps& panel, ReadOptions options = {},
                      VersionNumbers firmware = kUnknownFirmware);

  // The record of the last successful read (for the command line, after the end).
  const TSettingsG27X& Result() const { return record_; }
  // The firmware the password masking went by (after the end).
  const VersionNumbers& Firmware() const { return firmware_; }

 protected:
  TReadConfG27XThread(Shell& shell, G27XPanelSteps& panel, std::string errorPrefix);

  void Execute() override;
  ModelCheck CheckModel(int detectedModel) override;
  void BeginSteps() override;
  // Secrets never reach a status line (also the error of a failed command).
  std::string CommandForStatus(const std::string& command) const override;

  G27XPanelSteps& panel_;

 private:
  void Query(const std::string& command, const std::string& expression, std::string& value);
  void ReadVersion();
  void ReadSims();
  // False when the SIM's PIN query failed (the modem has no second SIM).
  bool ReadSim(int sim);
  void ReadPort(int port);

  TSettingsG27X record_;
  VersionNumbers firmware_ = kUnknownFirmware;
};


// The masked password rule: what the field shows of a password answer.
std::string ShownPassword(const std::string& answer, const VersionNumbers& firmware);

}  // namespace tolva::g27x
