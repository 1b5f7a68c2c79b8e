/*
 * Assv030Link builds on ModemLinkFixture with the simulated ASSV030 core device on kPort and a
 * RecordingPanel, and runs the read and write threads against its shell. RecordingPanel adds the
 * ASSV030 panel calls to the recorded modem steps and keeps the settings each call hands it for
 * later checks.
 */
#pragma once
// A shell on an event loop, a simulated ASSV030 in its core mode on a virtual
// cable, and a panel stand-in that records the steps the operations run.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "devices/assv030/panel_steps_assv030.h"
#include "devices/assv030/read_assv030.h"
#include "devices/assv030/write_assv030.h"
#include "sim/assv030/assv030_core_device.h"
#include "tests/support/modem_link_fixture.h"
#include "tests/support/recording_modem_steps.h"

namespace tolva::assv030::test {

using tolva::testing::RecordingView;

class RecordingPanel : public tolva::testing::RecordingModemSteps<Assv030PanelSteps> {
 public:
  void ResetRecords() override { steps.push_back("ResetRecords"); }
  // presetMatched is kept as portLocked, next to the settings, before the step is recorded.
  void TakePortSettings(const TSettingsASSV30& settings, bool presetMatched) override {
    port = settings;
    portLocked = presetMatched;
    steps.push_back("TakePortSettings");
  }
  // Stores the result without adding a step, so of these calls only ResetRecords and
  // TakePortSettings appear in steps; filled shows whether a read result arrived at all.
  void TakeReadResult(const TSettingsASSV30& settings) override {
    current = settings;
    filled = true;
  }
  TSettingsASSV30 port;
  bool portLocked = false;
  TSettingsASSV30 current;
  bool filled = false;
};

class Assv030Link : public tolva::testing::ModemLinkFixture<sim::SimAssv030Core, RecordingPanel> {
 protected:
  Assv030Link() : ModemLinkFixture(kPort) {}

  sim::SimAssv030Core& MakeDevice() { return StartDevice(); }

  // keepLink true leaves the link open after the read, and selected is set on the shell before the
  // thread is created.
  void StartRead(bool keepLink = true, Model selected = Model::Assv030) {
    shell_.SetSelectedModel(selected);
    ReadOptions options;
    options.keepLink = keepLink;
    ModemLinkFixture::StartRead(new TReadConfAssv30Thread(shell_, panel, options));
  }

  // Reads with keepLink false and blocks until the operation has ended.
  void ReadToEnd(Model selected = Model::Assv030) {
    StartRead(false, selected);
    WaitForEnd();
  }

  void RunWrite(const WriteInput& input) { RunToEnd(new TWriteConfAssv30Thread(shell_, panel, input)); }

  static constexpr const char* kPort = "virtual:test-assv030";
};

}  // namespace tolva::assv030::test
