#pragma once
// A shell on an event loop, a simulated T75 on a virtual cable, and a panel
// stand-in that records the steps the operations run.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "devices/t75/panel_steps_t75.h"
#include "devices/t75/read_t75.h"
#include "devices/t75/write_t75.h"
#include "sim/t75/t75_device.h"
#include "tests/support/modem_link_fixture.h"
#include "tests/support/recording_modem_steps.h"

namespace tolva::t75::test {

using tolva::testing::RecordingView;

class RecordingPanel : public tolva::testing::RecordingModemSteps<T75PanelSteps> {
 public:
  // The name goes into the shared steps log, so tests can check it with Did.
  void ResetEditedSettings() override { steps.push_back("ResetEditedSettings"); }
  // Keeps the port settings the read hands over early, so a test can see them even when the read
  // fails later.
  void TakePortSettings(const TSettingsT75& settings) override {
    port = settings;
    steps.push_back("TakePortSettings");
  }
  // Only sets filled and keeps the record; no step is logged, so tests check filled rather than
  // Did for a completed read.
  void TakeReadResult(const TSettingsT75& settings) override {
    current = settings;
    filled = true;
  }
  TSettingsT75 port;
  TSettingsT75 current;
  bool filled = false;
};

class T75Link : public tolva::testing::ModemLinkFixture<sim::SimT75, RecordingPanel> {
 protected:
  T75Link() : ModemLinkFixture(kPort) {}

  sim::SimT75& MakeDevice(sim::T75Model model = sim::T75Model::T75) { return StartDevice(model); }

  // The selected model goes onto the shell before the thread is built, so a read started from
  // another menu item can be tried.
  void StartRead(bool keepLink = true, Model selected = Model::T75) {
    shell_.SetSelectedModel(selected);
    ReadOptions options;
    options.keepLink = keepLink;
    ModemLinkFixture::StartRead(new TReadConfT75Thread(shell_, panel, options));
  }

  // Starts without keeping the link, so the read ends on its own and WaitForEnd can return.
  void ReadToEnd() {
    StartRead(false);
    WaitForEnd();
  }

  void RunWrite(const WriteInput& input) { RunToEnd(new TWriteConfT75Thread(shell_, panel, input)); }

  static constexpr const char* kPort = "virtual:test-t75";
};

}  // namespace tolva::t75::test
