#pragma once
// The G14 panel without a display for the firmware-mode ASSV030 operations:
// also remembers the resets and the warnings.

#include <string>
#include <vector>

#include "devices/g14/assv30fw_panel_link.h"
#include "devices/g14/g14_plain_panel.h"

namespace tolva {

class Assv30FwPlainPanel : public G14PlainPanel, public Assv30FwPanelSteps {
 public:
  void ResetPanel() override {
    steps.emplace_back("ResetPanel");
    state.ModemState = g14state::kNothingRead;
  }
  void ShowWarning(const std::string& text) override {
    steps.emplace_back("ShowWarning");
    warnings.push_back(text);
  }

  std::vector<std::string> warnings;
};

}  // namespace tolva
