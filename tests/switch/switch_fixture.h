#pragma once
// A switch on a virtual cable, a shell whose window records what it is shown,
// and a panel stand-in recording what the operations store in it.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/serial/manual_clock.h"
#include "core/serial/virtual_port.h"
#include "core/ops/shell.h"
#include "devices/switch/switch_operations.h"
#include "core/ops/event_loop.h"
#include "core/ops/time_seam.h"
#include "sim/switch/switch_device.h"

namespace tolva::s54::testing {

class RecordingView : public ShellView {
 public:
  void ShowStatusLine(const std::string& text) override { statuses.push_back(text); }
  void ShowProgressBar(int maximum, int position) override { progress = {maximum, position}; }
  void StepProgressBar() override {}
  void QueueModelSwitch(int) override {}
  void EndBannerWait() override {}

  std::string LastStatus() const { return statuses.empty() ? std::string() : statuses.back(); }
  std::vector<std::string> statuses;
  std::array<int, 2> progress{-1, -1};
};

class RecordingPanel : public SwitchPanelSteps {
 public:
  void SetPortSettings(int port, const SwitchPortSettings& settings) override {
    if (port >= 1 && port <= 4) stored[port - 1] = settings;
  }
  void ApplyPortSettings() override { ++applied; }
  void EndOperation() override { ++ended; }

  std::array<SwitchPortSettings, 4> stored{};
  int applied = 0;
  int ended = 0;
};

class SwitchTest : public ::testing::Test {
 protected:
  // Virtual time for everything on the cable; first, so it outlives every thread below.
  ManualClockScope manualClock_;

  void SetUp() override {
    portName_ = std::string("virtual:s54-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    cable_ = VirtualPortRegistry::Create(portName_);
    device_ = std::make_unique<sim::SimSwitch>(sim::MakeVirtualLine(cable_));
    device_->Start();
    shell_.Link().SetPortName(portName_);
  }
  void TearDown() override {
    device_.reset();
    VirtualPortRegistry::Remove(portName_);
  }

  // Starts the worker and runs the loop until its end notification has run.
  void RunToEnd(Worker* worker) {
    bool done = false;
    worker->onDone = [&] { done = true; };
    worker->Start();
    ASSERT_TRUE(loop_.RunUntil([&] { return done; }, 10000)) << "the operation did not end";
  }

  void Read(int manualDevice = 56) { RunToEnd(new TReadConfS54Thread(shell_, panel_, manualDevice)); }
  void Write(const PortChoices& choices) { RunToEnd(new TWriteConfS54Thread(shell_, panel_, choices)); }

  EventLoop loop_;
  RecordingView view_;
  Shell shell_{loop_, view_};
  RecordingPanel panel_;
  std::string portName_;
  std::shared_ptr<VirtualCable> cable_;
  std::unique_ptr<sim::SimSwitch> device_;
};

}  // namespace tolva::s54::testing
