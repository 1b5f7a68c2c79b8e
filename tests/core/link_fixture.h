#pragma once
// A shell whose window records what it is shown, with a simulated device on
// a virtual cable, and an event loop on the test thread as the user interface.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/serial/manual_clock.h"
#include "core/serial/virtual_port.h"
#include "core/ops/shell.h"
#include "core/ops/event_loop.h"
#include "sim/sim_device.h"
#include "tests/core/serial_scripted_device.h"

namespace tolva::testing {

class RecordingView : public ShellView {
 public:
  std::vector<std::string> statusLines;
  int progressMax = -1;
  int progressPosition = -1;
  int steps = 0;
  int switchRequests = 0;
  int lastSwitchCode = 0;
  int waitDialogCloses = 0;

  void ShowStatusLine(const std::string& text) override { statusLines.push_back(text); }
  void ShowProgressBar(int maximum, int position) override {
    progressMax = maximum;
    progressPosition = position;
  }
  void StepProgressBar() override { ++steps; }
  void QueueModelSwitch(int code) override {
    ++switchRequests;
    lastSwitchCode = code;
  }
  void EndBannerWait() override { ++waitDialogCloses; }
  std::string LastStatus() const { return statusLines.empty() ? std::string() : statusLines.back(); }
};

// A maker device that answers the generic AT$NAME? / AT$NAME= commands, and
// whatever a test scripts on top.
using PlainDevice = ScriptedDevice;

class LinkFixture : public ::testing::Test {
 protected:
  // Virtual time for tests on the cable; first, so it outlives every thread below.
  std::optional<ManualClockScope> manualClock_;

  void SetUp() override {
    // A pseudo-terminal is real: its tests keep real time.
    if (!UsePty()) manualClock_.emplace();
    if (UsePty()) {
      std::string error;
      auto line = sim::MakePtyLine(portName, error);
      ASSERT_NE(line, nullptr) << error;
      device = std::make_unique<PlainDevice>(std::move(line));
    } else {
      portName = "virtual:" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());
      cable = VirtualPortRegistry::Create(portName);
      device = std::make_unique<PlainDevice>(sim::MakeVirtualLine(cable));
    }
    device->Start();
    shell.Link().SetPortName(portName);
  }
  // The device sits on a pseudo-terminal instead of the virtual cable.
  virtual bool UsePty() const { return false; }
  void TearDown() override {
    shell.ShutdownWorkers(10000);
    device.reset();
    if (cable) VirtualPortRegistry::Remove(portName);
  }

  EventLoop loop;
  RecordingView view;
  Shell shell{loop, view};
  std::string portName;
  std::shared_ptr<VirtualCable> cable;
  std::unique_ptr<PlainDevice> device;
};

}  // namespace tolva::testing
