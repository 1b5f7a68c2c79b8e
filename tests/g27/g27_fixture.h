#pragma once
// A shell on an event loop, a simulated G27-family modem on a virtual cable,
// and a panel stand-in that records the steps the operations run.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "devices/g27/panel_steps_g27.h"
#include "devices/g27/read_g27.h"
#include "devices/g27/write_g27.h"
#include "sim/g27/g27_device.h"
#include "tests/support/modem_link_fixture.h"
#include "tests/support/recording_modem_steps.h"

namespace tolva::g27::test {

// Faults that make the modem answer "ERROR" to the commands rule matches.
inline sim::Faults ErrorOn(const std::string& rule) {
  sim::Faults faults;
  faults.errorOn = {rule};
  return faults;
}

using tolva::testing::RecordingView;

class RecordingPanel : public tolva::testing::RecordingModemSteps<G27PanelSteps> {
 public:
  void ClearPortControls() override { steps.push_back("ClearPortControls"); }
  void SetCurrentSettings(const TSettingsG27& settings) override { current = settings; }
  void LockPortLists(int port) override { steps.push_back("LockPortLists " + std::to_string(port)); }
  void UnlockPortLists(int port) override { steps.push_back("UnlockPortLists " + std::to_string(port)); }
  void ShowPortSettings(int port) override { steps.push_back("ShowPortSettings " + std::to_string(port)); }
  void TakeReadResult(const TSettingsG27& settings, int firmwareState) override {
    current = settings;
    firmware = firmwareState;
    filled = true;
  }
  TSettingsG27 current;
  int firmware = -2;
  bool filled = false;
};

class G27Link : public tolva::testing::ModemLinkFixture<sim::SimG27, RecordingPanel> {
 protected:
  G27Link() : ModemLinkFixture(kPort) {}

  sim::SimG27& MakeDevice(sim::G27Model model, const std::string& version) { return StartDevice(model, version); }

  static Model MenuModelFor(sim::G27Model model) {
    switch (model) {
      case sim::G27Model::G27: return Model::G27;
      case sim::G27Model::H48: return Model::H48;
      default: return Model::G27Nano;
    }
  }

  void StartRead(Model model, bool keepLink = true) {
    shell_.SetSelectedModel(model);
    ReadOptions options;
    options.keepLink = keepLink;
    ModemLinkFixture::StartRead(new TReadConfG27newThread(shell_, panel, options));
  }

  // Reads without keeping the link and waits for the end.
  void ReadToEnd(sim::G27Model model) {
    StartRead(MenuModelFor(model), false);
    WaitForEnd();
  }

  void RunWrite(const WriteInput& input) { RunToEnd(new TWriteConfG27newThread(shell_, panel, input)); }

  static constexpr const char* kPort = "virtual:test-g27";
};

}  // namespace tolva::g27::test
