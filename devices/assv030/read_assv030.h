#pragma once
// TReadConfAssv30Thread: reads the core-mode settings of an ASSV030 into a
// TSettingsASSV30, fills the panel, then keeps the adapter in its
// configuration mode by sending "AT" every second until asked to end or the
// adapter falls silent.

#include "core/ops/modem_operation.h"
#include "devices/assv030/panel_steps_assv030.h"
#include "devices/assv030/settings_assv030.h"

namespace tolva::assv030 {

using ReadOptions = ModemReadOptions;

class TReadConfAssv30Thread : public ModemOperation {
 public:
  TReadConfAssv30Thread(Shell& shell, Assv030PanelSteps& panel, ReadOptions options = {});

  // The record of the last successful read (for the command line, after the end).
  const TSettingsASSV30& Result() const { return record_; }

 protected:
  TReadConfAssv30Thread(Shell& shell, Assv030PanelSteps& panel, std::string errorPrefix);

  void Execute() override;
  ModelCheck CheckModel(int detectedModel) override;
  void BeginSteps() override;

  Assv030PanelSteps& panel_;

 private:
  // Sends a mandatory query; the answer line when it holds key, else "".
  std::string Query(const std::string& command, const std::string& key);
  // Field index of a query's answer line; an answer without it fails the read.
  std::string FieldOf(const std::string& command, const std::string& line, size_t index = 1);

  TSettingsASSV30 record_;
};

}  // namespace tolva::assv030
