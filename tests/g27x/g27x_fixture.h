/*
 * RecordingPanel turns each G27XPanelSteps call either into a text entry in steps or into a stored
 * copy of the settings and firmware it was handed, so a test can check both the order of panel
 * steps and the values a read produced. G27XLink builds on ModemLinkFixture for one virtual port:
 * MakeDevice starts the simulated modem, and the helpers below run read and write threads against
 * the fixture's shell and this panel. Because StartRead passes panel.firmware to the read, a test
 * can set that field first to stand for an earlier modem.
 */
#pragma once
// A shell on an event loop, a simulated G27X on a virtual cable, and a panel
// stand-in that records the steps the operations run.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "devices/g27x/panel_steps_g27x.h"
#include "devices/g27x/read_g27x.h"
#include "devices/g27x/write_g27x.h"
#include "sim/g27x/g27x_device.h"
#include "tests/support/modem_link_fixture.h"
#include "tests/support/recording_modem_steps.h"

namespace tolva::g27x::test {

using tolva::testing::RecordingView;

class RecordingPanel : public tolva::testing::RecordingModemSteps<G27XPanelSteps> {
 public:
  void ClearPortControls() override { steps.push_back("ClearPortControls"); }
  void EnableWrite() override { steps.push_back("EnableWrite"); }
  // Stores the settings without adding a step and without setting filled, so only TakeReadResult
  // marks a finished read.
  void SetCurrentSettings(const TSettingsG27X& settings) override { current = settings; }
  void LockPortLists(int port) override { steps.push_back("LockPortLists " + std::to_string(port)); }
  void UnlockPortLists(int port) override { steps.push_back("UnlockPortLists " + std::to_string(port)); }
  void ShowPortSettings(int port) override { steps.push_back("ShowPortSettings " + std::to_string(port)); }
  void TakeReadResult(const TSettingsG27X& settings, const VersionNumbers& firmwareRead) override {
    current = settings;
    firmware = firmwareRead;
    // Nothing else sets this, so it stays false when a read ends before handing over its result.
    filled = true;
  }
  TSettingsG27X current;
  // As the panel keeps it: handed to the next read.
  VersionNumbers firmware = kUnknownFirmware;
  bool filled = false;
};

class G27XLink : public tolva::testing::ModemLinkFixture<sim::SimG27X, RecordingPanel> {
 protected:
  G27XLink() : ModemLinkFixture(kPort) {}
  sim::SimG27X& MakeDevice(int sims = 2, const std::string& version = sim::G27XFirmware::kNewer) {
    return StartDevice(sims, version);
  }

  void StartRead(bool keepLink = true) {
    ReadOptions options;
    options.keepLink = keepLink;
    // With keepLink true the link stays open after the panel is filled, which lets a test go on
    // talking to the modem.
    ModemLinkFixture::StartRead(new TReadConfG27XThread(shell_, panel, options, panel.firmware), 30000);
  }

  void ReadToEnd() {
    // With keepLink false the thread ends by itself, so WaitForEnd can see it finish.
    StartRead(false);
    WaitForEnd(20000);
  }

  void RunWrite(const WriteInput& input) { RunToEnd(new TWriteConfG27XThread(shell_, panel, input)); }

  static constexpr const char* kPort = "virtual:test-g27x";
};

}  // namespace tolva::g27x::test
