#pragma once
// TReadConfT75Thread: reads the settings of a T75 or T75B into a
// TSettingsT75, fills the panel, then keeps the modem in its configuration
// mode by sending "AT" every second until asked to end or the modem falls silent.

#include "core/ops/modem_operation.h"
#include "devices/t75/panel_steps_t75.h"
#include "devices/t75/settings_t75.h"

namespace tolva::t75 {

using ReadOptions = ModemReadOptions;

class TReadConfT75Thread : public ModemOperation {
 public:
  TReadConfT75Thread(Shell& shell, T75PanelSteps& panel, ReadOptions options = {});

  // The record of the last successful read (for the command line, after the end).
  const TSettingsT75& Result() const { return record_; }

 protected:
  TReadConfT75Thread(Shell& shell, T75PanelSteps& panel, std::string errorPrefix);

  void Execute() override;
  ModelCheck CheckModel(int detectedModel) override;
  void BeginSteps() override;

  T75PanelSteps& panel_;

 private:
  // Sends a mandatory query; the answer line when it holds key, else "".
  std::string Query(const std::string& command, const std::string& key);
  // The value field of a query's answer line; an answer without one fails the read.
  std::string ValueOf(const std::string& command, const std::string& line);

  TSettingsT75 record_;
};

}  // namespace tolva::t75
