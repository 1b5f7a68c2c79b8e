#pragma once
// The two panel steps the firmware-mode ASSV030 operations need besides the
// G14 ones: forgetting a refused device and telling the technician what to do.
// Both run on the user-interface thread through the worker's Sync.

#include <string>

namespace tolva {

class Assv30FwPanelSteps {
 public:
  virtual ~Assv30FwPanelSteps() = default;
  virtual void ResetPanel() = 0;
  // An information box with the caption "Внимание" and one OK button.
  virtual void ShowWarning(const std::string& text) = 0;
};

}  // namespace tolva
