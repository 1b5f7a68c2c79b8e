#pragma once
// A G14 panel without a display, for the console front end and the tests:
// it keeps the panel state and remembers which display steps ran.

#include <functional>
#include <vector>

#include "devices/g14/g14_panel_link.h"

namespace tolva {

class G14PlainPanel : public G14PanelSteps {
 public:
  G14PanelState& State() override { return state; }
  void ShowImei() override { Record("ShowImei"); }
  void ShowReadResult() override { Record("ShowReadResult"); }
  void ShowNotConfigured() override { Record("ShowNotConfigured"); }
  void ShowSignal() override {
    Record("ShowSignal");
    signals.push_back(state.SignalData);
    if (onSignal) onSignal(state.SignalData);
  }
  void AfterSignalTest() override { Record("AfterSignalTest"); }
  void EndOperation() override { Record("EndOperation"); }

  G14PanelState state;
  std::vector<std::string> steps;
  std::vector<TTestSignalData> signals;
  // Runs after every signal cycle (on the user-interface thread).
  std::function<void(const TTestSignalData&)> onSignal;

 private:
  void Record(const char* step) { steps.emplace_back(step); }
};

}  // namespace tolva
